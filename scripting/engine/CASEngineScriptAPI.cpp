/*
 * Registers the types and global functions that scripts can call, and does the work behind print,
 * rand, system, exec, eval, compile and compileEval. A script's call enters a free function, which
 * finds the engine through the record of the active context and hands over to a CASEngine method
 * further down. The functions that run or compile code raise a script exception on a script
 * thread, while print, rand and system go on there too. Code text is first charged for references
 * by its length, then compiled, and what exec and eval run is nested in the script that called
 * them. RegisterAddOns has to come before RegisterScriptAPI, whose declarations name the string
 * and any types.
 */
#include "foundation/core/IMessageLog.h"
#include "scripting/addons/DateTimeScriptAPI.h"
#include "scripting/addons/ScriptArrayAPI.h"
#include "scripting/addons/ScriptDictionaryAPI.h"
#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/addons/StopWatchScriptAPI.h"
#include "scripting/addons/UTF8ScriptAPI.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/CScriptBytecode.h"
#include "scripting/engine/FileScriptAPI.h"
#include "scripting/engine/RunSystemCommand.h"
#include "scripting/engine/ScriptExecution.h"
#include "scripting/engine/ThreadScriptAPI.h"
#include "scripting/engine/api/XmlScriptAPI.h"
#include "scripting/guards/ScriptCollection.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/guards/ScriptReferences.h"
#include "scripting/threads/ASThread.h"

#include <scriptany.h>
#include <scripthandle.h>
#include <scripthelper.h>
#include <scriptmath.h>

#include <cstdio>
#include <cstring>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The functions that run on the owner's context are refused on script
// threads, which have contexts of their own. On the owner's thread the
// wrapper is running the script, so it outlives the call.
CASEngine* OwnerEngineOrRaise()
{
    if (ASThread::OfActiveContext() != nullptr)
    {
        // SetException marks the context but does not leave the C++ function, so callers must
        // check for null and still return a value; the script stops once they have returned.
        asGetActiveContext()->SetException("Not available in a script thread");
        return nullptr;
    }
    // This use ends with the statement, unlike the named ones in ScriptPrint, ScriptRandom and
    // System, which last for their whole call.
    return CEngineRecord::CUse(CEngineRecord::OfActiveContext()).Wrapper();
}

// The run's output is bounded: past the bound, one line says so.
void ScriptPrint(const std::string& text)
{
    // Without a budget the text is shown whole. Otherwise its size is charged before anything is
    // written, and a text that is neither Whole nor Dropped is replaced entirely by the notice,
    // not cut to the part that would fit.
    CRunBudget* budget = CRunBudget::OfActiveContext();
    const CRunBudget::EOutput output =
        budget != nullptr ? budget->ChargeOutputBytes(text.size()) : CRunBudget::EOutput::Whole;
    if (output == CRunBudget::EOutput::Dropped)
    {
        return;
    }
    static const std::string kTruncated = "output truncated\n";
    const std::string& shown = output == CRunBudget::EOutput::Whole ? text : kTruncated;
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    CASEngine* engine = use.Wrapper();
    // A script thread's text goes to standard output and not to m_log, which CLogScope swaps for
    // the length of a call.
    if (engine != nullptr && ASThread::OfActiveContext() == nullptr)
    {
        engine->Print(shown);
    }
    else if (!shown.empty())
    {
        // Printed through "%s" so that percent signs in a script's text are not read as format
        // specifiers.
        std::printf("%s", shown.c_str());
    }
}

double ScriptRandom(double min, double max)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    CASEngine* engine = use.Wrapper();
    // Without a wrapper the lower bound is the result, so rand() with its default arguments gives
    // 0.
    return engine != nullptr ? engine->Random(min, max) : min;
}

int System(const std::string& command)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    // A missing wrapper skips just the warning; RunSystemCommand is called either way and its
    // result goes back to the script.
    if (CASEngine* engine = use.Wrapper())
    {
        engine->WarnSystemCommand();
    }
    return RunSystemCommand(command.c_str(), nullptr);
}

int SystemWithOutput(const std::string& command, std::string& output)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    if (CASEngine* engine = use.Wrapper())
    {
        engine->WarnSystemCommand();
    }
    return RunSystemCommand(command.c_str(), &output);
}

void BytecodeAddRef(CScriptBytecode& bytecode)
{
    bytecode.AddRef();
}

void BytecodeRelease(CScriptBytecode& bytecode)
{
    bytecode.Release();
}

bool ExecString(const std::string& code)
{
    CASEngine* engine = OwnerEngineOrRaise();
    return engine != nullptr && engine->Exec(code.c_str());
}

bool ExecBytecode(const CScriptBytecode& bytecode)
{
    // The check stands first so that a script thread raises its exception before the bytecode is
    // touched. The pointer is needed for nothing else, since the compiled script does the run.
    return OwnerEngineOrRaise() != nullptr && bytecode.Get().Run(nullptr);
}

// A script's text compiled by the engine's method, the references of its
// code admitted first; null when it does not compile or they do not fit.
CScriptBytecode* MakeBytecode(const std::string& code, IASScript* (CASEngine::*compile)(const char*))
{
    CASEngine* engine = OwnerEngineOrRaise();
    const std::size_t references = CodeReferences(code.size());
    // The null test comes first, so nothing is asked of the heap for a refused thread. Admission
    // precedes the compile, so code whose references do not fit costs no compile; the same count
    // then goes to the new object.
    if (engine == nullptr || !AdmitHeapBytes(0, references))
    {
        return nullptr;
    }
    IASScript* script = (engine->*compile)(code.c_str());
    return script != nullptr ? new CScriptBytecode(script, references) : nullptr;
}

CScriptBytecode* ScriptCompile(const std::string& code)
{
    return MakeBytecode(code, &CASEngine::Compile);
}

CScriptAny* EvalString(const std::string& code)
{
    CASEngine* engine = OwnerEngineOrRaise();
    // Eval runs its text with m_anyTypeId as the result type, which is what makes this cast from
    // void* right.
    return engine != nullptr ? static_cast<CScriptAny*>(engine->Eval(code.c_str())) : nullptr;
}

CScriptAny* EvalBytecode(const CScriptBytecode& bytecode)
{
    CASEngine* engine = OwnerEngineOrRaise();
    CScriptAny* result = nullptr;
    // With a null engine the run is skipped and result is still null at the last return.
    if (engine != nullptr && !bytecode.Get().RunAndGetResult(&result, engine->GetAnyTypeId(), nullptr))
    {
        return nullptr;
    }
    return result;
}

CScriptBytecode* ScriptCompileEval(const std::string& code)
{
    return MakeBytecode(code, &CASEngine::CompileEval);
}

// eval's text: code with its own return is used as it is, any other becomes
// "return any(<code without its last semicolon>);".
std::string ExpressionFunction(const char* code)
{
    std::string text = code;
    if (text.find("return") != std::string::npos)
    {
        return text;
    }
    // For example, "1+2;" becomes "return any(1+2" and then "return any(1+2);". The prefix also
    // keeps back() valid for empty code, which ends as "return any();".
    text = "return any(" + text;
    if (text.back() == ';')
    {
        text.pop_back();
    }
    return text + ");";
}
} // namespace

void CASEngine::Print(const std::string& text)
{
    if (m_log != nullptr)
    {
        m_log->Log(Core::IMessageLog::InfoLevel, text.c_str(), 0);
    }
    else if (!text.empty())
    {
        std::printf("%s", text.c_str());
    }
}

double CASEngine::Random(double min, double max)
{
    // The owner and the script threads draw from one generator, whose state changes with each
    // number.
    const std::lock_guard lock(m_randomMutex);
    return m_random.RandomDouble(min, max);
}

bool CASEngine::Exec(const char* code)
{
    const std::size_t references = CodeReferences(std::strlen(code));
    if (!AdmitHeapBytes(0, references))
    {
        return false;
    }
    // Lives until the method returns, so the references are held through the nested run and the
    // limit check after it.
    const CHeldReferences held(references);
    // Each step needs the one before, and the first failure skips the rest. The code runs on
    // m_context, the context of the script that called exec.
    const bool finished =
        EnsureModule() && AdmitText(nullptr, code, 1) &&
        ExecuteString(*m_engine, code, nullptr, 0, m_module, m_context) == asEXECUTION_FINISHED;
    // Called whether or not the run finished, because a run cut short by a limit is one of those
    // that leave finished false.
    StopOuterRunWhenOverLimit();
    return finished;
}

void* CASEngine::Eval(const char* code)
{
    void* result = nullptr;
    const std::string text = ExpressionFunction(code);
    // Counted from the wrapped text, which is what gets compiled: "1+2;" has 4 characters, but
    // "return any(1+2);" has 16.
    const std::size_t references = CodeReferences(text.size());
    if (!AdmitHeapBytes(0, references))
    {
        return nullptr;
    }
    const CHeldReferences held(references);
    const bool finished = EnsureModule() && AdmitText(nullptr, text, 1) &&
                          ExecuteString(*m_engine, text.c_str(), &result, m_anyTypeId, m_module, m_context) ==
                              asEXECUTION_FINISHED;
    StopOuterRunWhenOverLimit();
    // A run that did not finish gives null, whatever it left in result.
    return finished ? result : nullptr;
}

IASScript* CASEngine::Compile(const char* code)
{
    return CompileFunction(code, nullptr, nullptr, 0);
}

IASScript* CASEngine::CompileEval(const char* code)
{
    // The temporary string lives until the call returns, so the pointer from c_str() is valid for
    // the whole compile.
    return CompileTypedFunction(ExpressionFunction(code).c_str(), m_anyTypeId, nullptr);
}

void CASEngine::WarnSystemCommand()
{
    // The thread test has to come first: a call from a script thread then leaves the flag unset,
    // and the first call on the owner's thread still logs the warning. The exchange lets one
    // caller through.
    if (ASThread::OfActiveContext() == nullptr && !m_systemWarned.exchange(true))
    {
        Log(Core::IMessageLog::WarningLevel, "Warning: system() starts no program; it returns -1");
    }
}

void CASEngine::RegisterAddOns()
{
    const bool generic = UseGenericBinding();
    // A declaration can name only types that are registered already, so string goes first, and a
    // new add-on belongs after the types it uses.
    RegisterScriptString(*m_engine);
    RegisterScriptArrayAPI(*m_engine);
    RegisterScriptStringUtilities(*m_engine);
    generic ? RegisterScriptMath_Generic(m_engine) : RegisterScriptMath_Native(m_engine);
    // The file system's functions name "datetime": it comes first.
    RegisterDateTimeScriptAPI(*m_engine);
    RegisterFileScriptAPI(*m_engine);
    RegisterScriptHandle(m_engine);
    generic ? RegisterScriptAny_Generic(m_engine) : RegisterScriptAny_Native(m_engine);
    RegisterScriptDictionaryType(*m_engine);
    RegisterExceptionRoutines(m_engine);
    RegisterXMLScriptAPI(*m_engine);
    RegisterUTF8ScriptAPI(*m_engine);
    RegisterStopWatchScriptAPI(*m_engine);
    RegisterThreadScriptAPI(*m_engine);
    RegisterCollectionRoots(*m_engine);
}

int CASEngine::RegisterScriptAPI()
{
    RegisterGlobalFunctions(
        *m_engine, {
                       {"void print(const string &in)", ORVIK_SCRIPT_FUNCTION(ScriptPrint)},
                       {"double rand(double min=0,double max=1)", ORVIK_SCRIPT_FUNCTION(ScriptRandom)},
                       {"int system(const string &in)", ORVIK_SCRIPT_FUNCTION(System)},
                       {"int system(const string &in,string& out)", ORVIK_SCRIPT_FUNCTION(SystemWithOutput)},
                   });
    // A reference type has size 0 here and lives by the two behaviours below. No factory is
    // registered with it, so scripts get their objects from compile and compileEval. It must
    // precede the functions that name it.
    m_engine->RegisterObjectType("bytecode", 0, asOBJ_REF);
    RegisterBehaviour(*m_engine, "bytecode", asBEHAVE_ADDREF,
                      {"void f()", ORVIK_SCRIPT_OBJ_LAST(BytecodeAddRef)});
    RegisterBehaviour(*m_engine, "bytecode", asBEHAVE_RELEASE,
                      {"void f()", ORVIK_SCRIPT_OBJ_LAST(BytecodeRelease)});
    RegisterGlobalFunctions(*m_engine,
                            {
                                {"bool exec(const string &in)", ORVIK_SCRIPT_FUNCTION(ExecString)},
                                {"bool exec(const bytecode &in)", ORVIK_SCRIPT_FUNCTION(ExecBytecode)},
                                {"bytecode@ compile(const string &in)", ORVIK_SCRIPT_FUNCTION(ScriptCompile)},
                                {"any@ eval(const string &in)", ORVIK_SCRIPT_FUNCTION(EvalString)},
                                {"any@ eval(const bytecode &in)", ORVIK_SCRIPT_FUNCTION(EvalBytecode)},
                            });
    return RegisterGlobalFunctions(
        *m_engine, {{"bytecode@ compileEval(const string &in)", ORVIK_SCRIPT_FUNCTION(ScriptCompileEval)}});
}
} // namespace Orvik::AngelScriptEngine

/*
 * Turns a piece of script text into a function of a module, runs it and hands back its value. The
 * text is wrapped in a numbered function, compiled into the caller's module or a fresh one,
 * executed on a context, and taken out of the module again. CopyReturnValue must run while the
 * context still holds the finished call, and ReleaseLocalFunction after the run, once for each
 * function compiled. The counter behind the names is shared by all threads and engines.
 */
#include "scripting/engine/ScriptExecution.h"

#include "scripting/engine/CASEngine.h"
#include "scripting/engine/CRunContext.h"
#include "scripting/guards/ScriptMemory.h"

#include <atomic>
#include <cstring>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
constexpr const char* kLocalScript = "_LocalScript_";

// Numbers the local functions: nested ones live in the module side by side.
std::atomic<unsigned> g_localFunctions{0};
} // namespace

asIScriptFunction* CompileLocalFunction(asIScriptEngine& engine, const char* code, int returnTypeId,
                                        asIScriptModule* module, const char* sectionName, int lineNumber)
{
    if (code == nullptr)
    {
        return nullptr;
    }
    // The compiler's blocks are no script objects.
    const CUncountedBlocks compiling;
    // The line break before the closing brace keeps a trailing // comment in the code from
    // swallowing it, and the semicolon ends a last statement that lacks one: "return 1" as an int
    // becomes "int _LocalScript_0() {", "return 1" and ";}" on three lines.
    const std::string text = std::string(engine.GetTypeDeclaration(returnTypeId, true)) + " " + kLocalScript +
                             std::to_string(g_localFunctions.fetch_add(1)) + "() {\n" + code + "\n;}";
    // The return type keeps a reference while a replaced module might drop it.
    asITypeInfo* returnType =
        (returnTypeId & asTYPEID_MASK_OBJECT) != 0 ? engine.GetTypeInfoById(returnTypeId) : nullptr;
    if (returnType != nullptr)
    {
        returnType->AddRef();
    }
    if (module == nullptr)
    {
        module = engine.GetModule(kLocalScript, asGM_ALWAYS_CREATE);
    }
    asIScriptFunction* function = nullptr;
    const char* section = sectionName != nullptr && sectionName[0] != 0 ? sectionName : kLocalScript;
    // The wrapper, if any, stays attached through the compile.
    const CEngineRecord::CUse use(CEngineRecord::Of(&engine));
    CASEngine* owner = use.Wrapper();
    if (owner != nullptr)
    {
        owner->RestartCompileMessages();
    }
    const int result = module != nullptr ? module->CompileFunction(section, text.c_str(), lineNumber - 1,
                                                                   asCOMP_ADD_TO_MODULE, &function)
                                         : -1;
    if (owner != nullptr)
    {
        owner->LogFailedCompile(section);
        owner->RestartCompileMessages();
    }
    if (returnType != nullptr)
    {
        returnType->Release();
    }
    if (result < 0)
    {
        if (function != nullptr)
        {
            ReleaseLocalFunction(*function);
        }
        return nullptr;
    }
    return function;
}

void ReleaseLocalFunction(asIScriptFunction& function)
{
    // The module's own reference keeps the function while the caller's goes;
    // removing it then deletes it as the module's, never as an orphan.
    asIScriptModule* module = function.GetModule();
    // Without a module this may be the last reference, so the module is read before it.
    function.Release();
    if (module != nullptr)
    {
        module->RemoveFunction(&function);
    }
}

void CopyReturnValue(asIScriptEngine& engine, asIScriptContext& context, void* result, int typeId)
{
    void* value = context.GetAddressOfReturnValue();
    if ((typeId & asTYPEID_OBJHANDLE) != 0)
    {
        // The return value's address points at a handle, not at the object. The old content of
        // result is overwritten without a release, so the slot must own nothing on entry.
        void* handle = *static_cast<void**>(value);
        *static_cast<void**>(result) = handle;
        if (handle != nullptr)
        {
            engine.AddRefScriptObject(handle, engine.GetTypeInfoById(typeId));
        }
    }
    else if ((typeId & asTYPEID_MASK_OBJECT) != 0)
    {
        // Assignment needs result to be a constructed object of this type already.
        engine.AssignScriptObject(result, value, engine.GetTypeInfoById(typeId));
    }
    else
    {
        std::memcpy(result, value, engine.GetSizeOfPrimitiveType(typeId));
    }
}

int ExecuteString(asIScriptEngine& engine, const char* code, void* result, int resultTypeId,
                  asIScriptModule* module, asIScriptContext* context)
{
    asIScriptFunction* function = CompileLocalFunction(engine, code, resultTypeId, module, nullptr, 0);
    if (function == nullptr)
    {
        return -1;
    }
    asIScriptContext* own = context != nullptr ? context : engine.CreateContext();
    int state = -1;
    if (own != nullptr)
    {
        // The scope makes the run object go before the function and a context made here are
        // released.
        const CRunContext run(engine, *own);
        if (asIScriptContext* ctx = run.Get())
        {
            // A negative code from Prepare skips the run and is returned as it is.
            state = ctx->Prepare(function);
            if (state >= 0)
            {
                state = ctx->Execute();
            }
            if (state == asEXECUTION_FINISHED && result != nullptr && resultTypeId != 0)
            {
                CopyReturnValue(engine, *ctx, result, resultTypeId);
            }
        }
    }
    ReleaseLocalFunction(*function);
    if (own != nullptr && own != context)
    {
        own->Release();
    }
    return state;
}
} // namespace Orvik::AngelScriptEngine

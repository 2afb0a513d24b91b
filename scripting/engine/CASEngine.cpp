/*
 * Owns one script engine from Init to Reset and takes script text through admission, compiling,
 * initialisation of globals and running. Sections and included files are measured against the
 * limits before the builder gets them; Build compiles them into one module, which later functions
 * and expressions are compiled against. The methods that compile or run take the execution scope
 * first and the log scope second. When the library fails an assertion, Abandon sets the engine
 * aside for the rest of the process and clears the pointers to it, so m_engine has to be tested
 * again after anything that may abandon it.
 */
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/CASEngineScopes.h"

#include "foundation/core/IMessageLog.h"
#include "scripting/engine/CContextPool.h"
#include "scripting/engine/CModuleBuilder.h"
#include "scripting/engine/ScriptExecution.h"
#include "scripting/engine/api/CBitmapPixels.h"
#include "scripting/engine/api/GUIScriptAPI.h"
#include "scripting/engine/api/GraphicsScriptAPI.h"
#include "scripting/engine/api/OpenGLScriptAPI.h"
#include "scripting/guards/ScriptCollection.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/guards/ScriptNesting.h"
#include "scripting/guards/ScriptReferences.h"
#include "scripting/threads/CScriptThreads.h"
#include "scripting/threads/ScriptMultithreading.h"
#include "system/ReadBoundedFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace Orvik::AngelScriptEngine
{
CASEngine::CASEngine() = default;

CASEngine::~CASEngine()
{
    Reset();
}

// Runs work that may call script destructors under a deadline: one run time from now, or the
// enclosing deadline if that comes sooner. With a run time of, say, 5 seconds inside a stretch
// that ends in 2, the work gets 2.
template <class Work> void CASEngine::RunDestructorsBounded(Work work)
{
    // Destructors run on the pool's contexts, each under a run's budget; the
    // objects they make count in the engine's heap.
    // A collection within a bounded stretch (a run, an unload) ends with it.
    const CExecutionScope execution(*this);
    const CScriptHeap::CScope heap(m_heap);
    const std::optional<std::chrono::steady_clock::time_point> outerEnd = m_pool->GetEndBy();
    const auto end = std::chrono::steady_clock::now() + GetScriptLimits().runTime;
    m_pool->EndRunsBy(outerEnd ? std::min(end, *outerEnd) : end);
    // The pool is touched only after a success: an abandoned engine has left m_pool null.
    if (CallLibrary(work))
    {
        EndPooledRuns(outerEnd);
    }
}

// outerEnd is the deadline the pool had before the work, or empty if it had none. Putting it back
// keeps an inner collection from changing how long the outer stretch may last. What the pool has
// to say about stopped runs is logged here, because the work itself returns nothing.
void CASEngine::EndPooledRuns(std::optional<std::chrono::steady_clock::time_point> outerEnd)
{
    m_pool->RestoreEndBy(outerEnd);
    if (const std::string stopped = m_pool->TakeStopMessage(); !stopped.empty())
    {
        Log(Core::IMessageLog::ErrorLevel, stopped);
    }
}

// Gives the library's collector a single step, where CollectGarbage hands it kCollectionSteps.
void CASEngine::CollectGarbageStep()
{
    AbandonWhenAThreadFailed();
    if (m_engine != nullptr)
    {
        RunDestructorsBounded([this] { m_engine->GarbageCollect(asGC_ONE_STEP, 1); });
    }
}

void CASEngine::CollectGarbage()
{
    CollectInBoundedSteps(kCollectionSteps);
}

void CASEngine::CollectInBoundedSteps(std::size_t steps)
{
    AbandonWhenAThreadFailed();
    if (m_engine != nullptr)
    {
        RunDestructorsBounded([this, steps] { CollectInSteps(*m_engine, steps); });
    }
}

namespace
{
// Engines whose objects the collector could not free within its steps at
// unload: never shut down, kept (reachable) until the process ends.
void KeepAbandoned(asIScriptEngine& engine)
{
    static std::mutex mutex;
    // Allocated and never deleted, so that no destructor at the end of the process takes the list
    // apart; the mutex is there because wrappers on different threads may add to it.
    static auto* abandoned = new std::vector<asIScriptEngine*>();
    const std::lock_guard lock(mutex);
    abandoned->push_back(&engine);
}
} // namespace

// Takes everything down in a fixed order: threads, the functions of compiled scripts, our context,
// garbage and modules, the engine, and last the lock, record and heap the engine used. The steps
// test their pointers, so this also works on a wrapper that was never initialised, one left by a
// failed Init, or one whose engine is abandoned halfway through.
void CASEngine::Reset()
{
    AbandonWhenAThreadFailed();
    // The threads are stopped with the execution lock let go, so that they
    // can reach their next line.
    bool threadsEnded = true;
    if (m_threads != nullptr)
    {
        CEngineLock* lock = m_executionLock.get();
        // This thread may hold the lock several times over. All its holds are let go at once and
        // depth remembers how many to take back; 0 means that it held none.
        const unsigned depth = lock != nullptr && lock->HeldHere() ? lock->ReleaseAll() : 0;
        threadsEnded = m_threads->StopAll();
        if (depth != 0)
        {
            lock->Reacquire(depth);
        }
    }
    // A thread left running may hold the lock in a native call: then what
    // follows goes on without it, touching only what the thread does not.
    const std::shared_ptr<CEngineLock> executionLock = m_executionLock;
    // Stays empty when the lock could not be had in time. The local executionLock keeps the lock
    // object alive until this scope has let go of it, even if m_executionLock is cleared
    // meanwhile.
    std::optional<CEngineLock::CScope> execution;
    if (executionLock != nullptr &&
        (threadsEnded ? (executionLock->Lock(), true)
                      : executionLock->TryLockUntil(std::chrono::steady_clock::now() + kThreadStopWait)))
    {
        // The condition has already taken the lock, waiting without limit if the threads ended and
        // for kThreadStopWait at most if one did not. adopt_lock leaves the scope only the
        // release.
        execution.emplace(executionLock.get(), std::adopt_lock);
    }
    if (m_life != nullptr)
    {
        // An assertion is only noted while the mutex is held and acted upon after it, because
        // Abandon takes the same mutex itself.
        std::string failed;
        {
            const std::lock_guard lock(m_life->mutex);
            m_life->alive = false;
            CScriptAssertionScope scope(m_engine);
            if (!scope.Run(
                    [this]
                    {
                        for (CASScript* script : m_life->scripts)
                        {
                            script->ReleaseFunction();
                        }
                    }))
            {
                failed = scope.GetAssertion();
            }
            m_life->scripts.clear();
        }
        if (!failed.empty())
        {
            Abandon(failed);
        }
    }
    m_life.reset();
    // Our context goes before the modules are discarded, as it may still refer to one of their
    // functions.
    if (m_context != nullptr && CallLibrary([this] { m_context->Release(); }))
    {
        m_context = nullptr;
    }
    // Remains 0 when a thread did not end, since no collection is run then.
    std::size_t left = 0;
    if (m_engine != nullptr)
    {
        if (threadsEnded)
        {
            // The globals' destructors run here, bounded as a run is.
            RunDestructorsBounded(
                [this, &left]
                {
                    // Garbage goes while the globals its destructors may
                    // write still hold what they are given: the discard lets
                    // go of the globals, and a handle written into one after
                    // it is never released. The discard would run the
                    // library's own full collection, which frees a chain one
                    // object per pass.
                    CollectInSteps(*m_engine, kCollectionSteps);
                    // From here on no discard or allocation may start a collection by itself; only
                    // the counted steps collect.
                    m_engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
                    while (m_engine->GetModuleCount() > 0)
                    {
                        // Index 0 each time, because a discarded module leaves the engine's list
                        // and the others move up: with three modules the count goes 3, 2, 1, 0.
                        m_engine->GetModuleByIndex(0)->Discard();
                    }
                    CollectInSteps(*m_engine, kCollectionSteps);
                    if (CollectedObjects(*m_engine) != 0)
                    {
                        // Destructors that keep making garbage: from now
                        // on each stops at its first line, and what is
                        // left goes.
                        m_pool->EndRunsAtOnce();
                        CollectInSteps(*m_engine, kCollectionSteps);
                    }
                    // Counted after the last attempt; anything but 0 decides below that the engine
                    // is kept and not shut down.
                    left = CollectedObjects(*m_engine);
                });
        }
        else
        {
            Log(Core::IMessageLog::ErrorLevel,
                "Error: A script thread did not stop; it is left to end on its own");
        }
    }
    // An assertion of the library above abandoned the engine: nothing below
    // calls it.
    if (m_engine != nullptr && CallLibrary(
                                   [this]
                                   {
                                       // The pool is closed and the slots are emptied while the
                                       // engine can still be called. Compiled scripts or a running
                                       // thread may keep the engine alive past this reset, and it
                                       // must not lead them to a record or heap that this wrapper
                                       // has given up.
                                       m_pool->Close();
                                       m_engine->SetUserData(nullptr, kEngineUserData);
                                       m_engine->SetUserData(nullptr, kHeapUserData);
                                   }))
    {
        m_pool = nullptr;
        if (left != 0)
        {
            // Its own shutdown would collect without a bound.
            Log(Core::IMessageLog::ErrorLevel,
                "Error: " + std::to_string(left) + " script objects were left after " +
                    std::to_string(kCollectionSteps) +
                    " steps of the collector; the script engine is left unreleased");
            // The callback holds a plain pointer to m_record, which this wrapper drops further
            // down, so an engine that is kept must no longer report through it.
            if (CallLibrary([this] { m_engine->ClearMessageCallback(); }))
            {
                KeepAbandoned(*m_engine);
            }
        }
        else if (threadsEnded)
        {
            // Discards the modules even while compiled scripts keep the engine.
            // The library's last collections count in the heap too.
            const CScriptHeap::CScope heap(m_heap);
            CallLibrary([this] { m_engine->ShutDownAndRelease(); });
        }
        else
        {
            // A thread left running still uses the modules (and holds the
            // heap it runs on): the engine goes with its last reference, and
            // reports to this wrapper no more.
            CallLibrary(
                [this]
                {
                    m_engine->ClearMessageCallback();
                    m_engine->Release();
                });
        }
        m_engine = nullptr;
    }
    execution.reset();
    m_executionLock.reset();
    if (m_record != nullptr)
    {
        // Others may share the record, as Abandon keeps a share of it, so it is detached from the
        // wrapper and not merely dropped.
        m_record->Detach();
        m_record.reset();
    }
    if (m_heap != nullptr)
    {
        m_heap->Release();
        m_heap = nullptr;
    }
    m_threads.reset();
    m_builder.reset();
    m_module = nullptr;
    ForgetSections();
    m_openGLRegistered = false;
    m_graphicsRegistered = false;
    m_guiRegistered = false;
    m_systemWarned.store(false);
    // Frees what the library keeps for the calling thread, and so comes after this method's last
    // call into the library.
    asThreadCleanup();
}

// May be called again on a wrapper in use, since it resets first. A false result leaves what was
// made so far in place, and the next Init or the destructor takes it down through Reset.
bool CASEngine::Init(Core::IMessageLog* log, bool garbageCollect, bool jit)
{
    const CLogScope scope(*this, log);
    Reset();
    PrepareScriptMultithreading();
    m_heap = CScriptHeap::Create();
    const CScriptHeap::CScope heap(m_heap);
    const CUncountedBlocks registrations;
    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (m_engine == nullptr)
    {
        return false;
    }
    m_engine->SetUserData(m_heap, kHeapUserData);
    m_life = std::make_shared<SLife>();
    m_threads = std::make_shared<CScriptThreads>();
    m_executionLock = std::make_shared<CEngineLock>(*m_engine);
    m_pool = &CContextPool::Install(*m_engine);
    m_pool->SetExecutionLock(m_executionLock.get());
    m_bitmapPixels = std::make_shared<CBitmapPixels>();
    // The record stands between the library and this wrapper: the callbacks and the engine's user
    // data hold its address, never the wrapper's, so they can be cut off while the engine lives
    // on.
    m_record = std::make_shared<CEngineRecord>(*this);
    m_engine->SetUserData(m_record.get(), kEngineUserData);
    // The callback is set before the engine is configured and the API registered, so that errors
    // in either reach the caller's log.
    if (m_engine->SetMessageCallback(asFUNCTION(OnCompilerMessage), m_record.get(), asCALL_CDECL) < 0 ||
        !Configure(garbageCollect, jit))
    {
        return false;
    }
    RegisterAddOns();
    // The ids can be asked for only once the add-ons have registered the types. EvaluateToString
    // uses the string's id to ask for its result.
    m_anyTypeId = m_engine->GetTypeIdByDecl("any@");
    m_stringTypeId = m_engine->GetTypeIdByDecl("string");
    if (RegisterScriptAPI() < 0)
    {
        return false;
    }
    m_context = m_engine->CreateContext();
    if (m_context == nullptr)
    {
        return false;
    }
    m_context->SetExceptionCallback(asFUNCTION(OnScriptException), m_record.get(), asCALL_CDECL);
    m_budget.Attach(*m_context);
    m_budget.SetHandOver(m_executionLock.get(), false);
    m_builder = std::make_unique<CModuleBuilder>();
    m_builder->SetIncludeCallback(OnInclude, this);
    return true;
}

bool CASEngine::Configure(bool garbageCollect, bool /*jit: no compiler on this platform*/)
{
    m_engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, garbageCollect ? 1 : 0);
    m_engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1);
    m_engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    m_engine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
    // Single quotes stand for a character's number, so 'A' is 65 and not a string of one letter.
    m_engine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, 1);
    // Bounds the stack of each context, so endless recursion ends as a script exception and does
    // not go on taking memory.
    m_engine->SetEngineProperty(asEP_MAX_STACK_SIZE, asUINT(kStackBytes));
    // Global variables are initialised by Build on our context, within the
    // run limits, not by the library on a context of its own.
    m_engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
    return m_engine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2) >= 0;
}

// Registers an API the first time its name is used and does nothing on repeats, as the library
// refuses to register the same type twice. Names must match exactly, including case. True says
// that the name is known; the registration's own result is not passed on.
bool CASEngine::UseAPI(const char* name)
{
    const CExecutionScope execution(*this);
    AbandonWhenAThreadFailed();
    if (name == nullptr)
    {
        return false;
    }
    const struct
    {
        const char* name;
        // A reference, so that marking an entry of this const table marks the wrapper's member,
        // which Reset clears for the next engine.
        bool& registered;
        int (*registration)(asIScriptEngine&);
    } apis[] = {
        {"OpenGL", m_openGLRegistered, RegisterOpenGLScriptAPI},
        {"Ov::Graphics", m_graphicsRegistered, RegisterGraphicsScriptAPI},
        {"Ov::GUI", m_guiRegistered, RegisterGUIScriptAPI},
    };
    for (const auto& api : apis)
    {
        if (std::strcmp(name, api.name) == 0)
        {
            const bool first = !api.registered;
            api.registered = true;
            if (first && m_engine != nullptr)
            {
                const CUncountedBlocks registration;
                api.registration(*m_engine);
            }
            return true;
        }
    }
    return false;
}

// Starts the module at the first call that needs it and then keeps it until the engine is reset or
// abandoned, so sections, builds and later functions share one module. It is false when there is
// no engine, including one abandoned just above.
bool CASEngine::EnsureModule()
{
    const CExecutionScope execution(*this);
    AbandonWhenAThreadFailed();
    if (m_module != nullptr)
    {
        return true;
    }
    if (m_engine == nullptr || m_builder == nullptr || m_builder->StartNewModule(m_engine, nullptr) < 0)
    {
        return false;
    }
    m_module = m_builder->GetModule();
    ForgetSections();
    return m_module != nullptr;
}

// Clears what was counted and remembered about the module's text, not the module itself. This is
// the only place that lifts m_sectionRefused, so a refused section blocks Build until a new module
// starts or the engine is reset.
void CASEngine::ForgetSections()
{
    m_sectionRefused = false;
    m_moduleSize = {};
    RestartCompileMessages();
    m_includedFiles.clear();
    m_includeDepth = 0;
    m_includedBytes = 0;
}

std::size_t CASEngine::GetHeapBytes() const
{
    return m_heap != nullptr ? m_heap->GetBytes() : 0;
}

bool CASEngine::AdmitText(const char* section, std::string_view text, int firstRow)
{
    // Calls are charged by the module's declarations; a run compiles at most
    // one compile's tokens.
    CScriptSizeBounds compile(&m_moduleSize);
    // The tokens are known only after the admission has counted them, so the charge comes second,
    // and refused text costs the active run nothing.
    return AdmitTextInto(compile, CScriptSizeBounds::EText::FunctionBody, section, text, firstRow) &&
           CRunBudget::ChargeActiveRunCompile(compile.GetTokens());
}

// Nesting is tested before size, so text nested too deeply is never counted into compile. Either
// fault is brought into the same form, so that a single message below reports both.
bool CASEngine::AdmitTextInto(CScriptSizeBounds& compile, CScriptSizeBounds::EText kind, const char* section,
                              std::string_view text, int firstRow)
{
    const SScriptLimits& limits = GetScriptLimits();
    const char* name = section != nullptr && section[0] != 0 ? section : "_LocalScript_";
    std::optional<SNestingFault> fault =
        FindExcessiveNesting(text, limits.nestingDepth, limits.templateDepth, kStatementNesting);
    if (!fault)
    {
        if (std::optional<SScriptSizeFault> tooLarge = compile.Admit(text, kind, name, firstRow))
        {
            fault = SNestingFault{tooLarge->place, "Script too large: " + tooLarge->what};
        }
    }
    if (!fault)
    {
        return true;
    }
    // The fault's row is 1 for the first line of the text, and firstRow is where that line stands
    // in its section: a fault in row 3 of text that starts at row 10 is reported at row 12.
    Log(Core::IMessageLog::ErrorLevel, "Error: " + fault->what + " in " + name + "(" +
                                           std::to_string(firstRow + fault->place.row - 1) + ":" +
                                           std::to_string(fault->place.column) + ")");
    return false;
}

// Completes the size check once all sections are in. The fault carries its own section and row, so
// neither is shifted here.
bool CASEngine::AdmitModule()
{
    const std::optional<SScriptSizeFault> fault = m_moduleSize.Finish();
    if (fault)
    {
        Log(Core::IMessageLog::ErrorLevel, "Error: Script too large: " + fault->what + " in " +
                                               fault->section + "(" + std::to_string(fault->place.row) + ":" +
                                               std::to_string(fault->place.column) + ")");
    }
    return !fault;
}

bool CASEngine::AdmitSection(const char* section, std::string_view text, int firstRow)
{
    const bool admitted =
        AdmitTextInto(m_moduleSize, CScriptSizeBounds::EText::Module, section, text, firstRow);
    // Remembered because a caller may ignore the false result and go on to Build, which must then
    // refuse a module that lacks one of its sections.
    m_sectionRefused = m_sectionRefused || !admitted;
    return admitted;
}

bool CASEngine::AddFileSection(const std::string& path)
{
    const std::size_t limit = GetScriptLimits().scriptFileBytes;
    std::vector<char> text;
    const System::EFileRead read = System::ReadBoundedFile(path.c_str(), limit, text);
    if (read == System::EFileRead::kCannotOpen)
    {
        // Fails without a message of its own; for an included file OnInclude reports it.
        return false;
    }
    if (read != System::EFileRead::kRead)
    {
        Log(Core::IMessageLog::ErrorLevel, "Error: " + path + ": " + System::DescribeFileRead(read, limit));
        return false;
    }
    // The builder measures a section given with no length.
    text.push_back('\0');
    // The view leaves out the closing zero: a file of 3 bytes gives a buffer of 4 and a length of
    // 3. An empty file gives length 0, which makes the builder measure the text, and it finds the
    // zero at once.
    const std::string_view body(text.data(), text.size() - 1);
    return AdmitSection(path.c_str(), body, 1) &&
           m_builder->AddSectionFromMemory(path.c_str(), text.data(), unsigned(body.size()), 0) >= 0;
}

bool CASEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    const CExecutionScope execution(*this);
    const CLogScope scope(*this, log);
    if (path == nullptr || !EnsureModule())
    {
        return false;
    }
    if (!m_folders.MayRead(path))
    {
        Log(Core::IMessageLog::ErrorLevel,
            std::string("Error: ") + path + " lies outside the allowed folders");
        return false;
    }
    // Listed under its resolved path before it is read, so that a file which includes itself,
    // directly or through others, is found in the list and not added again.
    m_includedFiles.insert(System::ResolveRealPath(path));
    return AddFileSection(path);
}

bool CASEngine::AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log,
                                 int lineOffset)
{
    const CExecutionScope execution(*this);
    const CLogScope scope(*this, log);
    // The null test has to come first, as the code is turned into a string view for the admission.
    // lineOffset is the number of lines before the code, so an offset of 9 makes its first line
    // row 10.
    return code != nullptr && EnsureModule() && AdmitSection(sectionName, code, lineOffset + 1) &&
           m_builder->AddSectionFromMemory(sectionName, code, 0, lineOffset) >= 0;
}

// Compiles the sections gathered so far and then runs the initialisers of the globals. The
// sections and the list of included files are dropped after a failed compile too, while the size
// counts in m_moduleSize stay for as long as the module does.
bool CASEngine::Build(Core::IMessageLog* log)
{
    const CExecutionScope execution(*this);
    const CLogScope scope(*this, log);
    if (!EnsureModule() || m_sectionRefused || !AdmitModule())
    {
        return false;
    }
    {
        const CUncountedBlocks compiling;
        int built = -1;
        if (!CallLibrary([this, &built] { built = m_builder->BuildModule(); }))
        {
            return false;
        }
        // The names are gathered before StartNewBuild makes the builder forget the sections; they
        // stand in as the place if the compiler fails without having reported one.
        std::string sections;
        for (unsigned i = 0, count = m_builder->GetSectionCount(); i < count; ++i)
        {
            sections += (i == 0 ? "" : ", ") + m_builder->GetSectionName(i);
        }
        LogFailedCompile(sections.c_str());
        RestartCompileMessages();
        // The next build compiles its own sections and files, whatever their names.
        m_builder->StartNewBuild();
        m_includedFiles.clear();
        m_includedBytes = 0;
        if (built < 0)
        {
            return false;
        }
    }
    // Needs the compiled classes, so it follows a successful build, and it comes before the
    // globals, whose initialisers may already create objects.
    CountClassReferences(*m_module, *m_heap);
    return InitializeGlobals();
}

bool CASEngine::InitializeGlobals()
{
    const CRunScope run(*this);
    int reset = -1;
    // Both parts have to succeed: the library must come through the call, and ResetGlobalVars must
    // report no error. The -1 makes a call that never completed read as a failure.
    return CallLibrary([this, &reset] { reset = m_module->ResetGlobalVars(m_context); }) && reset >= 0;
}

// Compiles one function against the module and returns null on failure, with the reasons in the
// log. lineNumber is the number of lines before the code: the compiler gets it as an offset, the
// admission gets it plus 1 as the first row.
IASScript* CASEngine::CompileFunction(const char* code, Core::IMessageLog* log, const char* sectionName,
                                      int lineNumber)
{
    const CExecutionScope execution(*this);
    const CLogScope scope(*this, log);
    if (code == nullptr || !EnsureModule() || m_context == nullptr ||
        !AdmitText(sectionName, code, lineNumber + 1))
    {
        return nullptr;
    }
    asIScriptFunction* function = nullptr;
    if (!CallLibrary(
            [&] { function = CompileLocalFunction(*m_engine, code, 0, m_module, sectionName, lineNumber); }))
    {
        return nullptr;
    }
    return function != nullptr ? new CASScript(*this, function) : nullptr;
}

// Differs from CompileFunction in that the caller names the return type by its id and gives no
// section, so rows count from 1 at the start of the code.
IASScript* CASEngine::CompileTypedFunction(const char* code, int returnTypeId, Core::IMessageLog* log)
{
    const CExecutionScope execution(*this);
    const CLogScope scope(*this, log);
    if (code == nullptr || !EnsureModule() || m_context == nullptr || !AdmitText(nullptr, code, 1))
    {
        return nullptr;
    }
    asIScriptFunction* function = nullptr;
    if (!CallLibrary(
            [&] { function = CompileLocalFunction(*m_engine, code, returnTypeId, m_module, nullptr, 0); }))
    {
        return nullptr;
    }
    return function != nullptr ? new CASScript(*this, function) : nullptr;
}

// Runs the code as an expression with a string result. result is set to null before anything can
// fail; on success it is an array made with new[], which the caller has to delete[].
bool CASEngine::EvaluateToString(const char* code, char*& result, Core::IMessageLog* log)
{
    const CExecutionScope execution(*this);
    const CLogScope scope(*this, log);
    result = nullptr;
    if (code == nullptr || !EnsureModule() || m_context == nullptr || !AdmitText(nullptr, code, 1))
    {
        return false;
    }
    std::string text;
    const CRunScope run(*this);
    int state = -1;
    // A compile error, an exception, an abort and a suspension all count as failure, as the text
    // is complete only when the run has finished.
    if (!CallLibrary(
            [&] { state = ExecuteString(*m_engine, code, &text, m_stringTypeId, m_module, m_context); }) ||
        state != asEXECUTION_FINISHED)
    {
        return false;
    }
    // One more than the length, for the closing zero: "abc" takes 4 bytes.
    result = new char[text.size() + 1];
    std::memcpy(result, text.c_str(), text.size() + 1);
    return true;
}

// For a run nested in another on the same context: once the shared budget is exceeded, the outer
// run must end too and not carry on after the inner one. The test of the active context keeps
// Abort away from a context that is not the one running on this thread.
void CASEngine::StopOuterRunWhenOverLimit()
{
    if (m_budget.GetExceeded() != CRunBudget::EExceeded::None && asGetActiveContext() == m_context)
    {
        m_context->Abort();
    }
}

void CASEngine::Log(int level, const std::string& text) const
{
    if (m_log != nullptr)
    {
        m_log->Log(level, text.c_str(), 0);
    }
}

// Reports an assertion that was caught within a compile, which the caller would otherwise see only
// as an ordinary failed build. The place is that of the compiler's last message, else the section
// given, else it is left out.
bool CASEngine::LogFailedCompile(const char* section)
{
    const std::string assertion = CScriptAssertionScope::TakeFailedCompile();
    if (assertion.empty())
    {
        return false;
    }
    const std::string place = !m_lastCompilePlace.empty() ? m_lastCompilePlace
                              : section != nullptr        ? std::string(" in ") + section
                                                          : std::string();
    Log(Core::IMessageLog::ErrorLevel,
        "Error: the script compiler failed on this text" + place + " (" + assertion + ")");
    return true;
}

// Gives the engine up after the library failed an assertion and can no longer be relied on.
// Nothing is released, because a release would call into the library again; all that still points
// into the engine moves to a list that lasts as long as the process. Callers must expect m_engine,
// m_context, m_module, m_pool and m_heap to be null afterwards.
void CASEngine::Abandon(const std::string& assertion)
{
    Log(Core::IMessageLog::ErrorLevel, "Error: the script library failed (" + assertion +
                                           "); the script engine is stopped and left unreleased");
    if (m_life != nullptr)
    {
        const std::lock_guard lock(m_life->mutex);
        m_life->alive = false;
        m_life->abandoned = true;
        m_life->scripts.clear();
    }
    m_life.reset();
    // Callbacks and threads see it at once; the threads stop at their next
    // line, and the engine is never called again.
    if (m_record != nullptr)
    {
        m_record->MarkAbandoned(assertion);
    }
    if (m_threads != nullptr)
    {
        m_threads->RequestStopAll();
    }
    // Kept (reachable) until the process ends, as they are.
    struct SAbandoned
    {
        asIScriptEngine* engine;
        asIScriptContext* context;
        CContextPool* pool;
        CScriptHeap* heap;
        std::unique_ptr<CModuleBuilder> builder;
        std::shared_ptr<CScriptThreads> threads;
        std::shared_ptr<CEngineRecord> record;
    };
    // The lock goes with this wrapper's Reset; the kept pool forgets it.
    if (m_pool != nullptr)
    {
        m_pool->SetExecutionLock(nullptr);
    }
    static std::mutex mutex;
    static auto* kept = new std::vector<SAbandoned>();
    {
        const std::lock_guard lock(mutex);
        // The builder is moved out, but the threads and the record are shared: Reset still has to
        // stop the threads and detach the record through the wrapper's own pointers.
        kept->push_back({m_engine, m_context, m_pool, m_heap, std::move(m_builder), m_threads, m_record});
    }
    // With these cleared, Reset skips the engine's shutdown and does not release the heap, which
    // threads still on their way to a stop may be using.
    m_engine = nullptr;
    m_context = nullptr;
    m_module = nullptr;
    m_pool = nullptr;
    m_heap = nullptr;
}

void CASEngine::OnCompilerMessage(const asSMessageInfo* message, CEngineRecord* record)
{
    record->WithWrapper([message](CASEngine& engine) { engine.LogCompilerMessage(message); });
}

void CASEngine::OnScriptException(asIScriptContext* context, CEngineRecord* record)
{
    if (context != nullptr)
    {
        record->WithWrapper([context](CASEngine& engine) { engine.LogScriptException(*context); });
    }
}

// Acts on a failure left in the record by another thread, since the members are cleared by the
// wrapper itself. It may leave m_engine null, so callers test the pointer after this call and not
// before.
void CASEngine::AbandonWhenAThreadFailed()
{
    if (m_engine != nullptr && m_record != nullptr && m_record->IsAbandoned())
    {
        Abandon(m_record->GetAssertion());
    }
}

void CASEngine::LogCompilerMessage(const asSMessageInfo* message)
{
    if (m_log == nullptr)
    {
        return;
    }
    // A compile's errors may each list every overload: a few lines say enough.
    const std::size_t messages = ++m_compileMessages;
    // The first message past the limit is replaced by a single notice and the later ones vanish:
    // with a limit of 20, say, message 21 gives the notice and message 22 nothing.
    // RestartCompileMessages begins the count afresh.
    if (messages > kCompileMessages)
    {
        if (messages == kCompileMessages + 1)
        {
            Log(Core::IMessageLog::ErrorLevel,
                "Error: Too many errors: the compile's further messages are dropped");
        }
        return;
    }
    if (message == nullptr)
    {
        Log(Core::IMessageLog::InfoLevel, "Unknown Error");
        return;
    }
    // Messages that are neither errors nor warnings keep this level and get no prefix.
    int level = Core::IMessageLog::InfoLevel;
    std::string text;
    if (message->type == asMSGTYPE_ERROR)
    {
        level = Core::IMessageLog::ErrorLevel;
        text = "Error: ";
    }
    else if (message->type == asMSGTYPE_WARNING)
    {
        level = Core::IMessageLog::WarningLevel;
        text = "Warning: ";
    }
    text += message->message != nullptr ? message->message : "";
    if (message->section != nullptr)
    {
        // Kept for LogFailedCompile: if the compiler then fails an assertion, this is the nearest
        // place known.
        m_lastCompilePlace = std::string(" in ") + message->section + "(" + std::to_string(message->row) +
                             ":" + std::to_string(message->col) + ")";
        text += m_lastCompilePlace;
    }
    Log(level, text);
}

void CASEngine::LogScriptException(asIScriptContext& context)
{
    if (m_log == nullptr)
    {
        return;
    }
    std::string text = std::string("Exception: ") + context.GetExceptionString();
    const char* section = nullptr;
    int column = 0;
    const int line = context.GetExceptionLineNumber(&column, &section);
    // An exception may have no section; the message then goes out without a place.
    if (section != nullptr)
    {
        text +=
            std::string(" in ") + section + "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
    }
    Log(Core::IMessageLog::ErrorLevel, text);
}

// Called by the builder for each include. A relative path is taken from the folder of the
// including section: "util.as" in "scripts/main.as" becomes "scripts/util.as", and from a section
// whose name has no slash it stays as it is. A negative result makes the builder fail the section.
int CASEngine::OnInclude(const char* include, const char* from, CScriptBuilder* /*builder*/, void* engine)
{
    auto& self = *static_cast<CASEngine*>(engine);
    std::string path = include;
    if (!path.empty() && path[0] != '/')
    {
        const std::string base = from != nullptr ? from : "";
        const std::size_t slash = base.find_last_of('/');
        path = (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + path;
    }
    if (!self.Include(path))
    {
        self.m_engine->WriteMessage(from, 0, 0, asMSGTYPE_ERROR,
                                    ("Cannot include '" + std::string(include) + "'").c_str());
        return -1;
    }
    return 0;
}

bool CASEngine::Include(const std::string& path)
{
    // Resolved first, so that the folder check and the list of included files judge the same name
    // however the include was spelled.
    const std::string real = System::ResolveRealPath(path.c_str());
    if (!m_folders.MayReadResolved(real))
    {
        return false;
    }
    if (m_includedFiles.contains(real))
    {
        // Counts as success, so a file included from several places is compiled once and a circle
        // of includes comes to an end.
        return true;
    }
    const SScriptLimits& limits = GetScriptLimits();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(real, error);
    std::string refusal;
    // The depth is raised only while AddFileSection is at work below, since the includes of that
    // file come back here through OnInclude. With a limit of 2, a section may include a, and a may
    // include b, but an include within b is refused.
    if (m_includeDepth >= limits.includeDepth)
    {
        refusal = "includes nest deeper than " + std::to_string(limits.includeDepth) + " files";
    }
    else if (m_includedFiles.size() >= limits.includedFiles)
    {
        // Files given to AddScriptFile are in the same list and count towards this limit too.
        refusal = "more than " + std::to_string(limits.includedFiles) + " files are included";
    }
    else if (!error && m_includedBytes + size > limits.includedBytes)
    {
        refusal = "the included files pass " + std::to_string(limits.includedBytes) + " bytes";
    }
    if (!refusal.empty())
    {
        Log(Core::IMessageLog::ErrorLevel, "Error: Cannot include " + real + ": " + refusal);
        return false;
    }
    m_includedFiles.insert(real);
    // A file whose size could not be read counts as 0 bytes here; AddFileSection still applies its
    // limit per file.
    m_includedBytes += error ? 0 : size;
    ++m_includeDepth;
    const bool added = AddFileSection(real);
    --m_includeDepth;
    return added;
}
} // namespace Orvik::AngelScriptEngine

#pragma once

#include "foundation/core/CMersenneTwister.h"
#include "scripting/binding/AngelScript.h"
#include "scripting/engine/IASScript.h"
#include "scripting/guards/CEngineLock.h"
#include "scripting/guards/CEngineRecord.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/CScriptSizeBounds.h"
#include "system/CAllowedFolders.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace AngelScript
{
class CScriptBuilder;
}

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AngelScriptEngine
{
class CScriptHeap;
class CBitmapPixels;
class CModuleBuilder;
class CContextPool;
class CScriptThreads;

// One script engine with the context that runs its scripts on the owner's
// thread, the module its owner builds, and the routing of compiler messages
// and script exceptions into the current message log. Every run on the
// owner's thread is bounded in time and call depth; scripts reach files only
// in the allowed folders. Each operation holds the engine's execution lock
// (CEngineLock), which the engine's script threads take turns with.
class CASEngine
{
public:
    class CASScript;

    CASEngine();
    CASEngine(const CASEngine&) = delete;
    CASEngine& operator=(const CASEngine&) = delete;
    virtual ~CASEngine();
    virtual void CollectGarbageStep();
    virtual void CollectGarbage();

    // Stops the script threads, releases the context and the engine (scripts
    // compiled by it run nothing from then on) and forgets the module. The
    // script destructors it runs are bounded as one run is (time, references);
    // the collection that frees the objects is bounded in steps, and an
    // engine still holding objects after them is left unreleased, as one
    // whose script thread does not stop in time is left to end on its own.
    void Reset();
    // A new engine with every standard registration; true when the engine,
    // its configuration and its context exist.
    bool Init(Core::IMessageLog* log, bool garbageCollect, bool jit);
    // Registers one of the optional APIs on first use: "OpenGL",
    // "Ov::Graphics" or "Ov::GUI". True for those names.
    bool UseAPI(const char* name);

    bool AddScriptFile(const char* path, Core::IMessageLog* log);
    bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log, int lineOffset);
    bool EnsureModule();
    bool Build(Core::IMessageLog* log);
    // New scripts owned by the caller, or null.
    IASScript* CompileFunction(const char* code, Core::IMessageLog* log, const char* sectionName,
                               int lineNumber);
    IASScript* CompileTypedFunction(const char* code, int returnTypeId, Core::IMessageLog* log);
    // Runs code that returns a string; the text goes to result as a new
    // array that the caller deletes.
    bool EvaluateToString(const char* code, char*& result, Core::IMessageLog* log);

    void SetMessageLog(Core::IMessageLog* log) { m_log = log; }
    // The folders scripts and their includes may read from and write into.
    void SetAllowedFolders(const System::CAllowedFolders& folders) { m_folders = folders; }
    const System::CAllowedFolders& GetAllowedFolders() const { return m_folders; }

    asIScriptEngine* GetEngine() const { return m_engine; }
    int GetAnyTypeId() const { return m_anyTypeId; }
    int GetStringTypeId() const { return m_stringTypeId; }
    // The bytes the engine's scripts hold through the script library.
    std::size_t GetHeapBytes() const;
    // The pixels of the engine's live bitmaps.
    const std::shared_ptr<CBitmapPixels>& GetBitmapPixels() const { return m_bitmapPixels; }
    // The registry of the engine's running script threads.
    const std::shared_ptr<CScriptThreads>& GetScriptThreads() const { return m_threads; }
    // The engine's execution lock (null before Init and after Reset).
    const std::shared_ptr<CEngineLock>& GetExecutionLock() const { return m_executionLock; }
    // What outlives this wrapper for the engine's callbacks and threads
    // (null before Init and after Reset).
    const std::shared_ptr<CEngineRecord>& GetRecord() const { return m_record; }

    // Holds the engine's execution lock for one operation of the owner that
    // calls the script library (kept alive meanwhile; none without an engine).
    class CExecutionScope
    {
    public:
        explicit CExecutionScope(const CASEngine& engine)
            : m_lock(engine.m_executionLock), m_hold(m_lock.get())
        {
        }
        CExecutionScope(const CExecutionScope&) = delete;
        CExecutionScope& operator=(const CExecutionScope&) = delete;

    private:
        std::shared_ptr<CEngineLock> m_lock;
        CEngineLock::CScope m_hold;
    };

    // The liveness record of the outermost run on the owner's thread: it
    // turns false when that run ends. Null outside a run.
    std::shared_ptr<const std::atomic<bool>> GetRunLife() const { return m_runLife; }

    // The script API's operations, for the registered functions.
    void Print(const std::string& text);
    double Random(double min, double max);
    bool Exec(const char* code);
    void* Eval(const char* code);
    IASScript* Compile(const char* code);
    IASScript* CompileEval(const char* code);
    void WarnSystemCommand();
    void Log(int level, const std::string& text) const;
    // A compile starts or ends: the messages of the next one are counted
    // anew (at most kCompileMessages are logged).
    void RestartCompileMessages()
    {
        m_compileMessages = 0;
        m_lastCompilePlace.clear();
    }
    // After a compile: when an assertion of the script library failed it,
    // logs one error naming where the compiler was (the place of its last
    // message, else the section) and gives true.
    bool LogFailedCompile(const char* section);

private:
    friend class CASScript;
    class CLogScope;
    class CRunScope;

    // The scripts an engine compiled: Reset releases their functions (a
    // module cannot be discarded while functions refer to its globals) and
    // marks them dead.
    struct SLife
    {
        std::mutex mutex;
        bool alive = true;
        // The engine failed an assertion in a run: nothing calls it again.
        bool abandoned = false;
        std::vector<CASScript*> scripts;
    };

    bool Configure(bool garbageCollect, bool jit);
    void RegisterAddOns();
    int RegisterScriptAPI();
    bool InitializeGlobals();
    // After a nested run on the context: a limit it passed stops the outer run too.
    void StopOuterRunWhenOverLimit();
    // The engine's callbacks, through its record.
    static void OnCompilerMessage(const asSMessageInfo* message, CEngineRecord* record);
    static void OnScriptException(asIScriptContext* context, CEngineRecord* record);
    void LogCompilerMessage(const asSMessageInfo* message);
    void LogScriptException(asIScriptContext& context);
    // At an entry of the owner's thread: an assertion a script thread met
    // abandoned the engine; this wrapper lets go of it too.
    void AbandonWhenAThreadFailed();
    static int OnInclude(const char* include, const char* from, CScriptBuilder* builder, void* engine);
    // Adds an included file once, by its real path, within the include bounds.
    bool Include(const std::string& path);
    bool AddFileSection(const std::string& path);
    void ForgetSections();
    // Refuses text that is too large or nests too deep for the compiler, with
    // an error naming the section and the row (the text's first row is firstRow). The
    // text is a function body compiled on its own.
    bool AdmitText(const char* section, std::string_view text, int firstRow);
    // AdmitText for a text counted into the given compile.
    bool AdmitTextInto(CScriptSizeBounds& compile, CScriptSizeBounds::EText kind, const char* section,
                       std::string_view text, int firstRow);
    // AdmitText for a section of the module: a refused one fails the build.
    bool AdmitSection(const char* section, std::string_view text, int firstRow);
    // Before the module builds: the bounds only its whole text shows.
    bool AdmitModule();
    // Runs a collection or teardown whose script destructors together end
    // within the run-time limit, and logs a destructor that was stopped.
    template <class Work> void RunDestructorsBounded(Work work);
    // Lets pooled contexts run under the end that was in force before (none:
    // their own limit) and logs a destructor that was stopped.
    void EndPooledRuns(std::optional<std::chrono::steady_clock::time_point> outerEnd);
    // Collects garbage in at most the steps, its destructors bounded.
    void CollectInBoundedSteps(std::size_t steps);
    // Calls the script library; false when an assertion of the library
    // outside a compile stopped the engine (Abandon).
    template <class Call> bool CallLibrary(Call&& call);
    // After an assertion of the library outside a compile: the engine, its
    // context, module, scripts and heap are left as they are and forgotten,
    // never called again (not even to be released); its threads are asked to
    // stop (Reset joins them); the owner's next Init makes a new engine.
    void Abandon(const std::string& assertion);

    asIScriptEngine* m_engine = nullptr;
    asIScriptContext* m_context = nullptr;
    asIScriptModule* m_module = nullptr;
    std::unique_ptr<CModuleBuilder> m_builder;
    Core::IMessageLog* m_log = nullptr;
    bool m_openGLRegistered = false;
    bool m_graphicsRegistered = false;
    bool m_guiRegistered = false;
    int m_anyTypeId = 0;
    int m_stringTypeId = 0;
    std::mutex m_randomMutex;
    Core::CMersenneTwister m_random;

    System::CAllowedFolders m_folders;
    // Whether a section of the module was refused; the real paths of its
    // files, the include depth now and the bytes included.
    bool m_sectionRefused = false;
    CScriptSizeBounds m_moduleSize;
    std::set<std::string> m_includedFiles;
    unsigned m_includeDepth = 0;
    std::size_t m_includedBytes = 0;
    CScriptHeap* m_heap = nullptr;
    std::shared_ptr<SLife> m_life;
    std::shared_ptr<CScriptThreads> m_threads;
    std::shared_ptr<CEngineLock> m_executionLock;
    std::shared_ptr<CEngineRecord> m_record;
    CContextPool* m_pool = nullptr;
    std::shared_ptr<CBitmapPixels> m_bitmapPixels;
    CRunBudget m_budget;
    int m_runs = 0;
    std::shared_ptr<std::atomic<bool>> m_runLife;
    std::atomic<bool> m_systemWarned{false};
    std::atomic<std::size_t> m_compileMessages{0};
    // " in <section>(<row>:<column>)" of the last compiler message.
    std::string m_lastCompilePlace;
};

// A function compiled by a CASEngine. It holds a reference on the script
// engine and shares the wrapper's liveness record, so that it never runs
// after the wrapper's Reset, Init or destruction.
class CASEngine::CASScript : public IASScript
{
public:
    CASScript(CASEngine& owner, asIScriptFunction* function);
    ~CASScript() override;
    CASScript(const CASScript&) = delete;
    CASScript& operator=(const CASScript&) = delete;

    bool Run(Core::IMessageLog* log) override;
    bool RunAndGetResult(void* result, int resultTypeId, Core::IMessageLog* log) override;

private:
    friend class CASEngine;
    bool Execute(Core::IMessageLog* log, void* result, int resultTypeId, bool wantsResult);
    // Called by the engine's Reset, under the liveness record's lock.
    void ReleaseFunction();

    asIScriptFunction* m_function;
    CASEngine* m_owner;
    asIScriptEngine* m_engine;
    std::shared_ptr<SLife> m_life;
    std::shared_ptr<CEngineLock> m_executionLock;
    std::shared_ptr<CEngineRecord> m_record;
};
} // namespace Orvik::AngelScriptEngine

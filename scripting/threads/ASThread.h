#pragma once

#include "scripting/binding/AngelScript.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/threads/CThreadMessageQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvik::AngelScriptEngine
{
class CEngineLock;
class CEngineRecord;
class CScriptThreads;

// The script type "Thread": one script function run on an operating-system
// thread of its own, on a pooled context of the engine, with a queue of
// messages each way. It has no time limit (its waits last as long as asked);
// it ends when its function returns, when its engine unloads, or at one of
// the other bounds of the engine's own runs (heap, references, depth). It runs
// while it holds the engine's execution lock, handing it over every few
// hundred lines and around its blocking calls. A running thread holds a
// reference on itself and on its engine; the engine's Reset stops it (Stop)
// and joins it, or leaves it to end on its own.
class ASThread
{
public:
    ASThread(asIScriptEngine& engine, asIScriptFunction* function, std::shared_ptr<CScriptThreads> registry,
             std::shared_ptr<CEngineLock> executionLock, std::shared_ptr<CEngineRecord> record);
    ASThread(const ASThread&) = delete;
    ASThread& operator=(const ASThread&) = delete;

    void AddRef();
    void Release();
    void SetGCFlag() { m_gcFlag.store(true); }
    bool GetGCFlag() const { return m_gcFlag.load(); }
    int GetRefCount() const { return m_references.load(); }
    void EnumReferences(asIScriptEngine* engine);
    void ReleaseAllReferences(asIScriptEngine* engine);

    // False when the thread runs already, has no function, the engine has
    // as many threads running as it may, or the system refuses a thread.
    bool Run();
    bool IsRunning();
    // Also ends (0) when the waiting thread's stop flag is set; -1 when the
    // thread never ran or another waiter joined it.
    int Wait(std::int64_t timeoutMilliseconds, const std::atomic<bool>* stop);
    // Asks a running function to end: its next line aborts it, its waits
    // return.
    void RequestStop();
    // Waits until the function ended, at most until the deadline, and joins
    // its OS thread; a thread still running then is detached and ends on its
    // own, keeping the engine. True when it ended.
    bool Join(std::chrono::steady_clock::time_point deadline);

    // Messages to the thread (the creator sends, the thread receives) and
    // from it.
    CThreadMessageQueue& Inbox() { return m_inbox; }
    CThreadMessageQueue& Outbox() { return m_outbox; }

    // Set when the thread is asked to end.
    const std::atomic<bool>& StopFlag() const { return m_stop; }

    // The thread the active context runs, or null on the owner's thread.
    static ASThread* OfActiveContext();

    // For tests: the next Run fails as if the system refused a thread.
    static void FailNextStartForTests();

private:
    ~ASThread();
    void Body(asIScriptEngine* engine);
    // Writes the exception that ended the thread's function to the log.
    static void LogUncaughtException(asIScriptEngine& engine, asIScriptContext& context);
    // Writes why the thread's function was stopped to the log.
    void LogStop(asIScriptEngine& engine, asIScriptContext& context);

    asIScriptEngine* m_engine;
    asIScriptContext* m_context = nullptr;
    asIScriptFunction* m_function;
    std::thread m_thread;
    std::mutex m_lock;
    bool m_running = false;
    std::condition_variable m_finished;
    std::atomic<int> m_references{1};
    std::atomic<bool> m_gcFlag{false};
    std::atomic<bool> m_stop{false};
    std::shared_ptr<CScriptThreads> m_registry;
    std::shared_ptr<CEngineLock> m_executionLock;
    // Where an assertion of the library on this thread abandons the engine.
    std::shared_ptr<CEngineRecord> m_record;
    CRunBudget m_budget;
    CThreadMessageQueue m_inbox;
    CThreadMessageQueue m_outbox;
};
} // namespace Orvik::AngelScriptEngine

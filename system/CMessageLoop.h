#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/CCommandThread.h"
#include "system/CCriticalSection.h"
#include "system/CEvent.h"
#include "system/CTimerSchedule.h"
#include "system/CTimerSerializer.h"
#include "system/CWaitableEvent.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"
#include "system/platform/CMonotonicClock.h"

#include <atomic>
#include <deque>

namespace Orvik::System
{
// A thread of its own that runs commands handed to it from other threads, in
// the order they came, and calls periodic commands. It sleeps until work
// arrives or the next timer is due. Each pass runs at most one queued command
// and then at most one due timer, so both make progress while both wait.
//
// A synchronous call is refused (false) while the loop does not run, and a
// caller still waiting when the loop stops or is cleared is released with
// false; its command did not run. Asynchronous commands wait in the queue
// across a stop and run after the next Start, unless Clear discards them.
// Stop, and the destructor, join the thread unless called on it. A command
// run by the loop may destroy the loop: its thread then ends after that
// command without touching the loop again.
class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    // Times are read from the clock, the monotonic clock by default.
    explicit CMessageLoop(const IPreciseClock& clock = CMonotonicClock::GetInstance());
    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;
    ~CMessageLoop() override;

    // Starts the thread with the priority (0..1, negative keeps the default)
    // and returns once it runs; false when no thread could be started. Call it
    // only while the loop's thread is not running.
    bool Start(float priority);
    // Makes the loop leave after the command or timer it is running, and,
    // unless called on the loop's thread, waits for the thread to end.
    void Stop();
    // True while the loop procedure executes.
    bool IsThreadRunning() const { return m_threadRunning.load(); }

    // On the loop's thread the command runs at once; elsewhere it is queued
    // and the caller waits for it to run.
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override;
    // Always queues the command, also on the loop's thread; true.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // True on the loop's thread while the loop procedure runs there; the
    // system reuses the identifiers of ended threads, so an ended loop thread
    // is nobody's.
    bool IsCurrentThread() override;

    // Adds or restarts the command's timer; true. A null command is refused
    // with false.
    bool StartTimer(int intervalMs, Core::ICommand* command) override;
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;

    // The serializer over this loop on which many periodic clients can share
    // one timer.
    CTimerSerializer& GetTimerSerializer() { return m_timerSerializer; }

    // Discards the queued commands unrun (owned ones are deleted) and every
    // timer (timer commands are not deleted).
    void Clear();

private:
    // What a synchronous caller waits on.
    struct CSyncCall
    {
        CEvent done{false};
        bool ran = false;
    };
    struct CQueuedCommand
    {
        CQueuedCommand(Core::ICommand* command, bool owned, CSyncCall* call)
            : command(command, owned), call(call)
        {
        }
        Core::TOwnership<Core::ICommand> command;
        CSyncCall* call;
    };

    void Run();
    // Runs the first queued command, which may destroy the loop.
    bool RunNextQueued();
    // Releases each waiting synchronous caller of the commands with false.
    static void Discard(std::deque<CQueuedCommand*>& commands);

    CCriticalSection m_commandsLock;
    std::deque<CQueuedCommand*> m_commands;
    // Guarded by the commands lock: synchronous calls are queued only while
    // the loop procedure runs.
    bool m_acceptingSync = false;
    CTimerSchedule m_timers;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_threadRunning{false};
    CWaitableEvent m_wake{false};
    CEvent m_started{false};
    CCommandThread m_thread;
    int m_waitTimeout = -1;
    CTimerSerializer m_timerSerializer;
    // The identifier of the thread running the loop procedure, 0 otherwise.
    std::atomic<unsigned> m_loopThreadId{0};
    // Tells the loop procedure that a command or timer on the loop's thread
    // destroyed the loop, so that it leaves without touching it again.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::System

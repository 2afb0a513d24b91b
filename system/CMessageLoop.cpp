/*
 * Commands from other threads are queued under the commands lock, and a wake event brings the loop
 * thread to run them between due timers. Run takes entries through RunNextQueued and, once neither
 * a command nor a timer is left to run, sleeps for the timeout that CollectDue returned. A
 * synchronous caller waits on a record on its own stack, which RunNextQueued signals after the
 * command has run and Discard signals when it is dropped.
 */
#include "system/CMessageLoop.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/core/TCommand.h"
#include "system/ThreadFunctions.h"

namespace Orvik::System
{
CMessageLoop::CMessageLoop(const IPreciseClock& clock)
    : m_timers(clock), m_thread(new Core::TCommand<CMessageLoop>(this, &CMessageLoop::Run), true, false),
      m_timerSerializer(this, true)
{
}

CMessageLoop::~CMessageLoop()
{
    Stop();
    Clear();
}

bool CMessageLoop::Start(float priority)
{
    // Set before the thread exists: Run tests it after its first wait and would leave at once if
    // it were still false.
    m_running = true;
    if (!m_thread.Start(priority))
    {
        m_running = false;
        return false;
    }
    // Run sets this event after m_acceptingSync and m_threadRunning, so an InvokeSync or Stop that
    // follows Start finds both set.
    m_started.Wait(-1);
    return true;
}

void CMessageLoop::Stop()
{
    if (m_threadRunning)
    {
        // Cleared before the wake, so that the woken loop finds it false and leaves.
        m_running = false;
        m_wake.Set();
    }
    if (!IsCurrentThread())
    {
        m_thread.Wait(-1);
    }
}

bool CMessageLoop::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    // Queuing here would wait for ever, as the waiting thread is the one that has to run the
    // command.
    if (IsCurrentThread())
    {
        command->Execute();
        if (deleteAfter)
        {
            delete command;
        }
        return true;
    }
    CSyncCall call;
    bool queued = false;
    {
        // The test and the push share one lock, so Run cannot stop accepting between them and
        // leave this caller waiting on an entry nobody takes.
        Core::CScopedLock lock(m_commandsLock);
        if (m_acceptingSync)
        {
            m_commands.push_back(new CQueuedCommand(command, deleteAfter, &call));
            queued = true;
        }
    }
    if (!queued)
    {
        if (deleteAfter)
        {
            delete command;
        }
        return false;
    }
    m_wake.Set();
    call.done.Wait(-1);
    return call.ran;
}

bool CMessageLoop::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    {
        Core::CScopedLock lock(m_commandsLock);
        m_commands.push_back(new CQueuedCommand(command, deleteAfter, nullptr));
    }
    m_wake.Set();
    return true;
}

bool CMessageLoop::IsCurrentThread()
{
    const unsigned id = m_loopThreadId.load();
    return id != 0 && id == CurrentThreadId();
}

bool CMessageLoop::StartTimer(int intervalMs, Core::ICommand* command)
{
    if (command == nullptr)
    {
        return false;
    }
    m_timers.Start(intervalMs, command);
    m_wake.Set();
    return true;
}

void CMessageLoop::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    m_timers.Stop(command);
    if (deleteCommand && command != nullptr)
    {
        delete command;
    }
}

void CMessageLoop::Clear()
{
    std::deque<CQueuedCommand*> discarded;
    {
        Core::CScopedLock lock(m_commandsLock);
        // Swapped out so that the commands are deleted, and their callers released, without
        // holding the lock.
        discarded.swap(m_commands);
    }
    Discard(discarded);
    m_timers.Clear();
}

void CMessageLoop::Run()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_loopThreadId = CurrentThreadId();
    {
        Core::CScopedLock lock(m_commandsLock);
        m_acceptingSync = true;
    }
    m_threadRunning = true;
    m_started.Set();
    m_wake.Wait(m_waitTimeout);
    while (m_running)
    {
        while (m_running)
        {
            const bool ranCommand = RunNextQueued();
            if (alive.Destroyed())
            {
                return;
            }
            // Tested again because the command just run may have called Stop; no timer runs after
            // that.
            const bool ranTimer = m_running && m_timers.RunNextDue();
            if (alive.Destroyed())
            {
                return;
            }
            if (!ranCommand && !ranTimer)
            {
                break;
            }
        }
        if (!m_running)
        {
            break;
        }
        m_waitTimeout = m_timers.CollectDue();
        if (m_running)
        {
            m_wake.Wait(m_waitTimeout);
        }
    }
    std::deque<CQueuedCommand*> discarded;
    {
        Core::CScopedLock lock(m_commandsLock);
        // Refusing new synchronous calls and collecting the waiting ones happen under one lock, so
        // none slips in between. With asynchronous A, synchronous B and asynchronous C queued, B
        // is taken out while A and C stay in order.
        m_acceptingSync = false;
        for (auto it = m_commands.begin(); it != m_commands.end();)
        {
            if ((*it)->call != nullptr)
            {
                discarded.push_back(*it);
                it = m_commands.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    Discard(discarded);
    m_started.Reset();
    m_threadRunning = false;
    m_loopThreadId = 0;
}

bool CMessageLoop::RunNextQueued()
{
    CQueuedCommand* queued = nullptr;
    {
        Core::CScopedLock lock(m_commandsLock);
        if (m_commands.empty())
        {
            return false;
        }
        queued = m_commands.front();
        m_commands.pop_front();
    }
    queued->command->Execute();
    // From here on just locals are used, since Execute may have destroyed the loop. The entry is
    // deleted before the caller is released, so an owned command is gone when InvokeSync returns.
    CSyncCall* const call = queued->call;
    delete queued;
    if (call != nullptr)
    {
        call->ran = true;
        // Nothing may touch the record after this, because it ends with the caller's stack frame.
        call->done.Set();
    }
    return true;
}

void CMessageLoop::Discard(std::deque<CQueuedCommand*>& commands)
{
    for (CQueuedCommand* queued : commands)
    {
        CSyncCall* const call = queued->call;
        delete queued;
        if (call != nullptr)
        {
            // The flag ran is still false here, which is what InvokeSync then returns.
            call->done.Set();
        }
    }
    commands.clear();
}
} // namespace Orvik::System

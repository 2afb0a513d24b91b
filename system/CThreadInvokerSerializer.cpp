/*
 * Collects commands in a queue and runs them in passes. InvokeAsync fills the queue, and Execute,
 * reached through a posted wrapper, the timer or Flush, empties it. The state lock is held for a
 * whole pass, which is how Stop and Clear wait for one running on another thread; the queue lock
 * is held only briefly around the queue and its settings. Where both are needed, the state lock is
 * taken first, since the opposite order could deadlock.
 */
#include "system/CThreadInvokerSerializer.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::System
{
CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider,
                                                   int refreshTimeMs)
    : m_timerProvider(timerProvider), m_target(target), m_refreshTime(refreshTimeMs)
{
}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    // Revoked first, so that a pass still waiting at the target no longer reaches this object.
    m_postedFlushes.Revoke();
    Clear();
}

bool CThreadInvokerSerializer::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    if (m_target == nullptr)
    {
        // The command would have been deleted after its run, so that promise is kept even though
        // nothing can run it.
        if (deleteAfter)
        {
            delete command;
        }
        return false;
    }
    return m_target->InvokeSync(command, deleteAfter);
}

bool CThreadInvokerSerializer::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    bool postFlush = false;
    {
        Core::CScopedLock lock(m_queueLock);
        if (!m_accepting)
        {
            return false;
        }
        // Only the first command into an empty queue posts a pass; later ones are picked up by the
        // same pass. With periodic flushing the timer does this.
        postFlush = m_queue.empty() && !HasPeriodicFlushing();
        m_queue.push_back(new Core::TOwnership<Core::ICommand>(command, deleteAfter));
    }
    if (postFlush)
    {
        PostFlush();
    }
    return true;
}

bool CThreadInvokerSerializer::IsCurrentThread()
{
    return m_target != nullptr && m_target->IsCurrentThread();
}

void CThreadInvokerSerializer::Execute()
{
    // Locked by hand, because a scoped lock would try to release a lock that is gone when a
    // command deletes the serializer.
    m_stateLock.Lock();
    // Opened under the state lock, so the passes of different threads never
    // mix their scopes.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // Read again before each command, so a command that calls Stop ends the pass and leaves the
    // rest queued.
    while (m_flushing)
    {
        Core::TOwnership<Core::ICommand>* queued = nullptr;
        {
            Core::CScopedLock lock(m_queueLock);
            if (m_queue.empty())
            {
                break;
            }
            // Taken out before it runs, with the queue lock released, so the command can queue
            // others without blocking.
            queued = m_queue.front();
            m_queue.pop_front();
        }
        (*queued)->Execute();
        delete queued;
        // A command that deleted the serializer took the state lock along.
        if (alive.Destroyed())
        {
            return;
        }
    }
    m_stateLock.Unlock();
}

void CThreadInvokerSerializer::Start()
{
    int refreshTime = 0;
    bool periodic = false;
    {
        Core::CScopedLock state(m_stateLock);
        m_flushing = true;
        periodic = HasPeriodicFlushing();
        refreshTime = m_refreshTime;
        m_timerStarted = periodic;
    }
    // Timer calls are made unlocked: stopping a timer waits for its run, and
    // a run here is a flush pass, which takes the state lock.
    if (periodic)
    {
        m_timerProvider->StartTimer(refreshTime, this);
        return;
    }
    // Commands queued while stopped had their pass run without effect, and a queue that is not
    // empty posts no new one. Without this post they would stay stuck.
    bool pending = false;
    {
        Core::CScopedLock lock(m_queueLock);
        pending = !m_queue.empty();
    }
    if (pending)
    {
        PostFlush();
    }
}

void CThreadInvokerSerializer::Stop()
{
    bool timerStarted = false;
    {
        Core::CScopedLock state(m_stateLock);
        m_flushing = false;
        // Goes by what Start registered, not by the current refresh time: when SetRefreshTime
        // changes 50 to 0, periodic flushing already reads as off here, yet the timer must still
        // be stopped.
        timerStarted = m_timerStarted;
        m_timerStarted = false;
    }
    if (timerStarted)
    {
        m_timerProvider->StopTimer(this, false);
    }
}

void CThreadInvokerSerializer::SetRefreshTime(int milliseconds)
{
    bool flushing = false;
    {
        Core::CScopedLock state(m_stateLock);
        if (milliseconds == m_refreshTime)
        {
            return;
        }
        {
            // Both locks are held to write, because readers hold just one of them.
            Core::CScopedLock lock(m_queueLock);
            m_refreshTime = milliseconds;
        }
        flushing = m_flushing;
    }
    if (flushing)
    {
        Stop();
        Start();
    }
}

int CThreadInvokerSerializer::GetRefreshTime()
{
    Core::CScopedLock lock(m_queueLock);
    return m_refreshTime;
}

void CThreadInvokerSerializer::Flush()
{
    {
        Core::CScopedLock lock(m_queueLock);
        m_accepting = false;
    }
    // While stopped this runs nothing, and Clear then discards the whole queue.
    Execute();
    Clear();
    Core::CScopedLock lock(m_queueLock);
    m_accepting = true;
}

void CThreadInvokerSerializer::Clear()
{
    Core::CScopedLock state(m_stateLock);
    Core::CScopedLock lock(m_queueLock);
    for (Core::TOwnership<Core::ICommand>* queued : m_queue)
    {
        delete queued;
    }
    m_queue.clear();
}

bool CThreadInvokerSerializer::HasPeriodicFlushing() const
{
    return m_timerProvider != nullptr && m_refreshTime > 0;
}

void CThreadInvokerSerializer::PostFlush()
{
    if (m_target != nullptr)
    {
        m_target->InvokeAsync(m_postedFlushes.Wrap(this, false), true);
    }
}
} // namespace Orvik::System

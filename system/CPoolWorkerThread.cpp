/*
 * Runs a pool's pending tasks on one thread, at most one for each signal taken. A thread-local
 * pointer lets code inside a task find its worker through Current.
 */
#include "system/CPoolWorkerThread.h"

namespace Orvik::System
{
namespace
{
thread_local CWorkerThreadsPool::CPoolWorkerThread* t_current = nullptr;
} // namespace

CWorkerThreadsPool::CPoolWorkerThread::CPoolWorkerThread(CWorkerThreadsPool& pool)
    : m_thread(this, false, false), m_pool(pool)
{
}

CWorkerThreadsPool::CPoolWorkerThread::~CPoolWorkerThread()
{
    m_thread.Wait(-1);
}

bool CWorkerThreadsPool::CPoolWorkerThread::Start(float priority)
{
    // Set before the thread starts, or Execute could find it false and end at once.
    m_running.store(true);
    return m_thread.Start(priority);
}

void CWorkerThreadsPool::CPoolWorkerThread::Stop()
{
    m_running.store(false);
}

void CWorkerThreadsPool::CPoolWorkerThread::Execute()
{
    t_current = this;
    // The pool may be gone once the worker is stopped.
    while (m_running.load())
    {
        m_pool.WaitForSignal();
        // Stop may have come during the wait; the signal then just lets the thread leave.
        if (!m_running.load())
        {
            break;
        }
        m_pool.RunOnePendingTask(*this);
    }
    t_current = nullptr;
    if (m_deleteWhenEnded)
    {
        delete this;
    }
}

CWorkerThreadsPool::CPoolWorkerThread* CWorkerThreadsPool::CPoolWorkerThread::Current()
{
    return t_current;
}
} // namespace Orvik::System

#include "system/CPoolWorkerThread.h"

namespace Orvik::System
{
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
    m_running.store(true);
    return m_thread.Start(priority);
}

void CWorkerThreadsPool::CPoolWorkerThread::Stop()
{
    m_running.store(false);
}

void CWorkerThreadsPool::CPoolWorkerThread::Execute()
{
    for (;;)
    {
        m_pool.WaitForSignal();
        if (!m_running.load())
        {
            return;
        }
        m_pool.RunOnePendingTask();
        if (!m_running.load())
        {
            return;
        }
    }
}
} // namespace Orvik::System

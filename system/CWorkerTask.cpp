/*
 * Turns starts into runs: Start raises the pending flag and wakes the pool, TryClaim trades the
 * flag for ownership of m_taskLock, and the run lasts until that lock is released.
 */
#include "system/CWorkerTask.h"

namespace Orvik::System
{
CWorkerThreadsPool::CWorkerTask::CWorkerTask(CWorkerThreadsPool& pool, Core::ICommand* command, bool owned)
    : m_pool(&pool), m_command(command, owned)
{
}

CWorkerThreadsPool::CWorkerTask::~CWorkerTask()
{
    Unregister();
}

void CWorkerThreadsPool::CWorkerTask::Start()
{
    // Only the start that finds 0 signals; further starts before the next claim merge into the
    // same run.
    if (m_pending.exchange(1) == 0 && m_pool != nullptr)
    {
        m_pool->Signal();
    }
}

bool CWorkerThreadsPool::CWorkerTask::RunIfPending()
{
    if (!TryClaim())
    {
        return false;
    }
    Execute();
    if (m_pool != nullptr)
    {
        m_pool->EndRun(*this, false);
    }
    else
    {
        m_taskLock.Unlock();
    }
    return true;
}

void CWorkerThreadsPool::CWorkerTask::Execute()
{
    if (Core::ICommand* const command = m_command.Get())
    {
        command->Execute();
    }
}

void CWorkerThreadsPool::CWorkerTask::Unregister()
{
    if (m_pool != nullptr)
    {
        m_pool->Remove(*this);
        // Makes the base destructor's call do nothing after a derived destructor has already
        // unregistered.
        m_pool = nullptr;
    }
}

bool CWorkerThreadsPool::CWorkerTask::TryClaim()
{
    if (!m_taskLock.TryLock())
    {
        return false;
    }
    // Cleared before the run, so a start made during it stays pending and leads to another run.
    if (m_pending.exchange(0) != 0)
    {
        return true;
    }
    m_taskLock.Unlock();
    return false;
}
} // namespace Orvik::System

/*
 * Adds a completion flag to the pool task: Execute raises it after the command has run, and Wait
 * blocks on it.
 */
#include "system/CWaitableWorkerTask.h"

namespace Orvik::System
{
CWorkerThreadsPool::CWaitableWorkerTask::CWaitableWorkerTask(CWorkerThreadsPool& pool,
                                                             Core::ICommand* command, bool owned)
    : CWorkerTask(pool, command, owned)
{
}

CWorkerThreadsPool::CWaitableWorkerTask::~CWaitableWorkerTask()
{
    // Needed here, while m_done still exists, because a worker may be about to set it.
    Unregister();
}

bool CWorkerThreadsPool::CWaitableWorkerTask::Wait()
{
    m_done.Wait();
    return true;
}

void CWorkerThreadsPool::CWaitableWorkerTask::Execute()
{
    CWorkerTask::Execute();
    m_done.Set();
}
} // namespace Orvik::System

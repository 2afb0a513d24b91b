#pragma once

#include "system/CWaitableEvent.h"
#include "system/CWorkerTask.h"
#include "system/IWaitablePoolWorkerTask.h"

namespace Orvik::System
{
// A pool task that sets its done event at the end of every run, so that the
// requester can wait for the run it started.
class CWorkerThreadsPool::CWaitableWorkerTask : public CWorkerThreadsPool::CWorkerTask,
                                                public virtual IWaitablePoolWorkerTask
{
public:
    CWaitableWorkerTask(CWorkerThreadsPool& pool, Core::ICommand* command, bool owned);
    ~CWaitableWorkerTask() override;

    bool Wait() override;
    void Execute() override;

private:
    CWaitableEvent m_done{false};
};
} // namespace Orvik::System

#pragma once

#include "system/CCompletionFlag.h"
#include "system/CWorkerTask.h"
#include "system/IWaitablePoolWorkerTask.h"

namespace Orvik::System
{
// A pool task that sets its done flag at the end of every run, so that the
// requester can wait for the run it started. Neither the end of a run nor the
// wait takes a lock: the requester polls the flag briefly, then sleeps on it.
class CWorkerThreadsPool::CWaitableWorkerTask : public CWorkerThreadsPool::CWorkerTask,
                                                public virtual IWaitablePoolWorkerTask
{
public:
    CWaitableWorkerTask(CWorkerThreadsPool& pool, Core::ICommand* command, bool owned);
    ~CWaitableWorkerTask() override;

    bool Wait() override;
    void Execute() override;

private:
    CCompletionFlag m_done;
};
} // namespace Orvik::System

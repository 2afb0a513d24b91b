#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/CCriticalSection.h"
#include "system/CWorkerThreadsPool.h"
#include "system/IPoolWorkerTask.h"
#include "system/IWorkerTask.h"

#include <atomic>

namespace Orvik::System
{
// A task registered with a pool: each start leads to one run of its command,
// by a worker or by the requester's RunIfPending. A run holds the task's lock,
// so the task never runs twice at once and is never destroyed while it runs.
class CWorkerThreadsPool::CWorkerTask : public virtual IPoolWorkerTask,
                                        public virtual IWorkerTask,
                                        public virtual Core::ICommand
{
public:
    // With owned true the task deletes the command when it dies. The pool
    // registers the task after construction.
    CWorkerTask(CWorkerThreadsPool& pool, Core::ICommand* command, bool owned);
    CWorkerTask(const CWorkerTask&) = delete;
    CWorkerTask& operator=(const CWorkerTask&) = delete;
    ~CWorkerTask() override;

    void Start() override;
    // Leaves the task pending when another thread is running it: that run's
    // end wakes a worker for the next one.
    bool RunIfPending() override;
    void Execute() override;

protected:
    // Removes the task from its pool, waiting for a worker that runs it. The
    // most derived destructor calls it first, so that no worker runs a task
    // whose members are being destroyed; later calls do nothing.
    void Unregister();

private:
    friend class CWorkerThreadsPool;

    // Takes the task's lock without blocking and clears pending; true when the
    // task was pending, and the caller then holds the lock and runs it.
    bool TryClaim();

    CWorkerThreadsPool* m_pool;
    int m_index = -1;
    std::atomic<int> m_pending{0};
    Core::TOwnership<Core::ICommand> m_command;
    CCriticalSection m_taskLock;
};
} // namespace Orvik::System

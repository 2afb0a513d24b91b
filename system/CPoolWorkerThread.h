#pragma once

#include "foundation/core/ICommand.h"
#include "system/CCommandThread.h"
#include "system/CWorkerThreadsPool.h"

#include <atomic>

namespace Orvik::System
{
// One worker of a pool: its thread waits for a signal, runs one pending task
// and waits again, until it is stopped. A task run by the worker may remove
// tasks or destroy the pool; the pool then lets go of the worker object,
// which its thread deletes when the loop ends.
class CWorkerThreadsPool::CPoolWorkerThread : public virtual Core::ICommand
{
public:
    explicit CPoolWorkerThread(CWorkerThreadsPool& pool);
    CPoolWorkerThread(const CPoolWorkerThread&) = delete;
    CPoolWorkerThread& operator=(const CPoolWorkerThread&) = delete;
    // Waits for the thread to end; stop it and signal the pool first.
    ~CPoolWorkerThread() override;

    // Starts the thread with the given priority; false when it could not be
    // created.
    bool Start(float priority);
    // The thread ends at the next signal it takes, or after the task it runs.
    void Stop();
    // The worker loop.
    void Execute() override;

    // The worker whose loop runs on the calling thread, or null.
    static CPoolWorkerThread* Current();
    bool BelongsTo(const CWorkerThreadsPool& pool) const { return &m_pool == &pool; }
    // The task the worker is running, null between runs and once the pool
    // has ended a run early.
    CWorkerTask* GetRunningTask() const { return m_runningTask; }
    void SetRunningTask(CWorkerTask* task) { m_runningTask = task; }
    // Called on the worker's own thread by a pool that lets go of it: the
    // thread deletes the object when its loop ends.
    void DeleteWhenEnded() { m_deleteWhenEnded = true; }

private:
    CCommandThread m_thread;
    std::atomic<bool> m_running{false};
    CWorkerThreadsPool& m_pool;
    // Touched only on the worker's own thread.
    CWorkerTask* m_runningTask = nullptr;
    bool m_deleteWhenEnded = false;
};
} // namespace Orvik::System

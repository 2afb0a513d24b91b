#pragma once

#include "foundation/core/ICommand.h"
#include "system/CCommandThread.h"
#include "system/CWorkerThreadsPool.h"

#include <atomic>

namespace Orvik::System
{
// One worker of a pool: its thread waits for a signal, runs one pending task
// and waits again, until it is stopped.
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
    // The thread ends at the next signal it takes.
    void Stop();
    // The worker loop.
    void Execute() override;

private:
    CCommandThread m_thread;
    std::atomic<bool> m_running{false};
    CWorkerThreadsPool& m_pool;
};
} // namespace Orvik::System

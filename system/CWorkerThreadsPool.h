#pragma once

#include "foundation/core/Array.h"
#include "foundation/core/ICommand.h"
#include "system/CCriticalSection.h"
#include "system/IPoolWorkerTask.h"
#include "system/IWaitablePoolWorkerTask.h"

#include <atomic>
#include <memory>
#include <semaphore.h>

namespace Orvik::System
{
// Runs registered tasks on a small set of worker threads, and lets the thread
// that needs a task's result run the task itself when no worker has taken it
// yet. Threads are created as tasks are registered, up to the maximum, and are
// all joined when the last task is removed or the pool is destroyed.
//
// The requester's side (Start, RunIfPending, SyncWithAudioBlock) never blocks
// and never allocates, so the audio thread can use it; only Wait waits, on a
// flag without a lock (polling briefly, then sleeping on a futex), until the
// run it waits for has ended.
//
// A task run by a worker may delete tasks, itself included (a waitable task
// excepted: its run sets its done event after the command), and may destroy
// the pool: no thread joins itself, and the worker ends after that run.
class CWorkerThreadsPool
{
public:
    class CWorkerTask;
    class CWaitableWorkerTask;
    class CPoolWorkerThread;

    // A negative maximum means one thread per processor. The priority is on
    // the thread scale from 0 (idle) to 1 (time critical).
    CWorkerThreadsPool(int maximumThreads, float priority);
    CWorkerThreadsPool(const CWorkerThreadsPool&) = delete;
    CWorkerThreadsPool& operator=(const CWorkerThreadsPool&) = delete;
    // Joins the threads (all but the calling one, when a task destroys the
    // pool). Tasks still registered are detached: their owners may still
    // delete them, and starting them no longer does anything.
    ~CWorkerThreadsPool();

    // The time-critical pool of the audio path: one thread fewer than there
    // are processors.
    static CWorkerThreadsPool& GetInstance();
    // The normal-priority pool of background work that nobody waits for.
    static CWorkerThreadsPool& GetBackgroundInstance();

    // A new task that executes the command, deleting it with the task when
    // owned; null for a null command. The caller owns the task.
    virtual IPoolWorkerTask* AddTask(Core::ICommand* command, bool owned);
    virtual IWaitablePoolWorkerTask* AddWaitableTask(Core::ICommand* command, bool owned);

    // Called at the start of every audio block. Returns at once: true when no
    // registration or removal is in progress, false while one is (the block
    // then goes on with the tasks it already has).
    bool SyncWithAudioBlock();

    int GetThreadCount() const;

private:
    void Register(CWorkerTask& task);
    void Remove(CWorkerTask& task);
    void CreateThread();
    void StopThreads();

    // Wakes one worker to search for pending tasks, unless one is searching
    // already or is about to (it finds the task, or wakes another for it);
    // does nothing while the pool has no thread.
    void Signal();
    void WaitForSignal();
    // A worker's turn after a signal: searches for the next pending task that
    // no one is running, in round-robin order, ends its search, wakes another
    // worker when more tasks are pending, and runs the task it claimed.
    void RunOnePendingTask(CPoolWorkerThread& worker);
    // Under the task-list lock.
    CWorkerTask* ClaimNextTask();
    bool AnyTaskPending() const;
    void EndSearch();
    // Ends a run of a task whose lock the caller holds, and releases the lock.
    void EndRun(CWorkerTask& task, bool onWorker);
    // When the calling thread is one of this pool's workers running the task
    // (any task when null), ends that run now: the worker then touches
    // neither the task nor the pool after the task's command returns.
    void EndCurrentWorkerRun(const CWorkerTask* task);

    int m_position = -1;
    // Index i holds the task whose index is i; null while no task is
    // registered.
    std::unique_ptr<Core::Array<CWorkerTask*>> m_tasks;
    CCriticalSection m_taskListLock;
    CCriticalSection m_registrationLock;
    const int m_maximumThreads;
    // Owned; the capacity is the maximum, the count the threads created.
    Core::Array<CPoolWorkerThread*> m_threads;
    // The count of m_threads, for the requesters, which take no lock.
    std::atomic<int> m_threadCount{0};
    // Wake-ups of workers to search for pending tasks. Posting never blocks
    // nor allocates, so Start signals from the audio thread.
    sem_t m_signals;
    // 1 from a signal until the woken worker has ended its search, else 0:
    // starts meanwhile post nothing, as that worker's search (or the wake it
    // passes on) covers them. So a burst of starts costs the requester one
    // wake-up; the workers wake each other for the rest.
    std::atomic<int> m_searching{0};
    const float m_priority;
};
} // namespace Orvik::System

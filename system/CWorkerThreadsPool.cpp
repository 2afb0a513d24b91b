#include "system/CWorkerThreadsPool.h"

#include "foundation/core/CScopedLock.h"
#include "system/CPoolWorkerThread.h"
#include "system/CWaitableWorkerTask.h"
#include "system/CWorkerTask.h"
#include "system/ThreadFunctions.h"

#include <algorithm>
#include <cerrno>

namespace Orvik::System
{
CWorkerThreadsPool::CWorkerThreadsPool(int maximumThreads, float priority)
    : m_maximumThreads(maximumThreads < 0 ? GetProcessorCount() : maximumThreads), m_priority(priority)
{
    m_threads.SetCapacity(m_maximumThreads);
    sem_init(&m_signals, 0, 0);
}

CWorkerThreadsPool::~CWorkerThreadsPool()
{
    {
        Core::CScopedLock registration(m_registrationLock);
        StopThreads();
        EndCurrentWorkerRun(nullptr);
        const int count = m_tasks ? m_tasks->GetCount() : 0;
        for (int index = 0; index < count; ++index)
        {
            (*m_tasks)[index]->m_pool = nullptr;
            (*m_tasks)[index]->m_index = -1;
        }
    }
    sem_destroy(&m_signals);
}

CWorkerThreadsPool& CWorkerThreadsPool::GetInstance()
{
    static CWorkerThreadsPool instance(std::max(GetProcessorCount() - 1, 0), 1.0f);
    return instance;
}

CWorkerThreadsPool& CWorkerThreadsPool::GetBackgroundInstance()
{
    static CWorkerThreadsPool instance(GetProcessorCount(), 0.5f);
    return instance;
}

IPoolWorkerTask* CWorkerThreadsPool::AddTask(Core::ICommand* command, bool owned)
{
    if (command == nullptr)
    {
        return nullptr;
    }
    auto* const task = new CWorkerTask(*this, command, owned);
    Register(*task);
    return task;
}

IWaitablePoolWorkerTask* CWorkerThreadsPool::AddWaitableTask(Core::ICommand* command, bool owned)
{
    if (command == nullptr)
    {
        return nullptr;
    }
    auto* const task = new CWaitableWorkerTask(*this, command, owned);
    Register(*task);
    return task;
}

bool CWorkerThreadsPool::SyncWithAudioBlock()
{
    if (!m_registrationLock.TryLock())
    {
        return false;
    }
    m_registrationLock.Unlock();
    return true;
}

int CWorkerThreadsPool::GetThreadCount() const
{
    return m_threadCount.load();
}

void CWorkerThreadsPool::Register(CWorkerTask& task)
{
    // A replaced task array is freed after the registration lock is released.
    std::unique_ptr<Core::Array<CWorkerTask*>> replaced;
    Core::CScopedLock registration(m_registrationLock);
    const int index = m_tasks ? m_tasks->GetCount() : 0;
    task.m_index = index;
    if (m_tasks && index < m_tasks->GetCapacity())
    {
        Core::CScopedLock list(m_taskListLock);
        m_tasks->SetCount(index + 1);
        (*m_tasks)[index] = &task;
    }
    else
    {
        // Built outside the task-list lock, so that workers never wait for an
        // allocation.
        auto grown = std::make_unique<Core::Array<CWorkerTask*>>();
        grown->SetCapacity(2 * index + 2);
        grown->SetCount(index + 1);
        for (int earlier = 0; earlier < index; ++earlier)
        {
            (*grown)[earlier] = (*m_tasks)[earlier];
        }
        (*grown)[index] = &task;
        Core::CScopedLock list(m_taskListLock);
        replaced = std::move(m_tasks);
        m_tasks = std::move(grown);
    }
    if (index + 1 > m_threads.GetCount() && index + 1 <= m_maximumThreads)
    {
        CreateThread();
    }
}

void CWorkerThreadsPool::Remove(CWorkerTask& task)
{
    // A detached task array is freed after the registration lock is released.
    std::unique_ptr<Core::Array<CWorkerTask*>> detached;
    Core::CScopedLock registration(m_registrationLock);
    const int index = task.m_index;
    const int count = m_tasks ? m_tasks->GetCount() : 0;
    if (index >= 0 && index < count)
    {
        Core::CScopedLock list(m_taskListLock);
        if (count >= 2)
        {
            Core::Array<CWorkerTask*>& tasks = *m_tasks;
            for (int later = index; later + 1 < count; ++later)
            {
                tasks[later] = tasks[later + 1];
                --tasks[later]->m_index;
            }
            tasks.SetCount(count - 1);
        }
        else
        {
            detached = std::move(m_tasks);
        }
    }
    task.m_index = -1;
    // Waits for a worker that is running the task. Workers no longer find it,
    // and take task locks only while they hold the task-list lock, which is
    // not held here.
    task.m_taskLock.Lock();
    task.m_taskLock.Unlock();
    EndCurrentWorkerRun(&task);
    if (!m_tasks)
    {
        StopThreads();
    }
}

void CWorkerThreadsPool::CreateThread()
{
    auto thread = std::make_unique<CPoolWorkerThread>(*this);
    if (!thread->Start(m_priority))
    {
        return;
    }
    const int count = m_threads.GetCount();
    m_threads.SetCount(count + 1);
    m_threads[count] = thread.release();
    m_threadCount.store(count + 1);
}

void CWorkerThreadsPool::StopThreads()
{
    // A task may stop the threads from a worker, which cannot join itself.
    CPoolWorkerThread* const current = CPoolWorkerThread::Current();
    const int count = m_threads.GetCount();
    int others = 0;
    for (int index = 0; index < count; ++index)
    {
        m_threads[index]->Stop();
        others += m_threads[index] == current ? 0 : 1;
    }
    m_threadCount.store(0);
    for (int signal = 0; signal < others; ++signal)
    {
        sem_post(&m_signals);
    }
    // Each other thread object waits for its thread to end.
    for (int index = 0; index < count; ++index)
    {
        if (m_threads[index] == current)
        {
            current->DeleteWhenEnded();
        }
        else
        {
            delete m_threads[index];
        }
    }
    m_threads.SetCount(0);
}

void CWorkerThreadsPool::Signal()
{
    // The pending flag was set before: a searcher that has not yet ended its
    // search sees it when it looks again after ending it.
    int idle = 0;
    if (m_threadCount.load() > 0 && m_searching.compare_exchange_strong(idle, 1))
    {
        sem_post(&m_signals);
    }
}

void CWorkerThreadsPool::WaitForSignal()
{
    while (sem_wait(&m_signals) != 0 && errno == EINTR)
    {
    }
}

void CWorkerThreadsPool::RunOnePendingTask(CPoolWorkerThread& worker)
{
    CWorkerTask* claimed = nullptr;
    bool morePending = false;
    {
        Core::CScopedLock list(m_taskListLock);
        claimed = ClaimNextTask();
        EndSearch();
        // Starts that found this worker searching woke no one: a task started
        // during the search is found now, or another worker is woken for it.
        if (claimed == nullptr)
        {
            claimed = ClaimNextTask();
        }
        morePending = claimed != nullptr && AnyTaskPending();
    }
    if (morePending)
    {
        Signal();
    }
    if (claimed != nullptr)
    {
        worker.SetRunningTask(claimed);
        claimed->Execute();
        // The run may have removed the task or destroyed the pool, ending the
        // run early; then neither may be touched any more.
        if (worker.GetRunningTask() == nullptr)
        {
            return;
        }
        worker.SetRunningTask(nullptr);
        EndRun(*claimed, true);
    }
}

CWorkerThreadsPool::CWorkerTask* CWorkerThreadsPool::ClaimNextTask()
{
    const int count = m_tasks ? m_tasks->GetCount() : 0;
    for (int tried = 0; tried < count; ++tried)
    {
        m_position = m_position + 1 >= count ? 0 : m_position + 1;
        CWorkerTask* const task = (*m_tasks)[m_position];
        // A task that another thread is running is skipped, never waited
        // for here: the end of that run looks at it again.
        if (task->TryClaim())
        {
            return task;
        }
    }
    return nullptr;
}

bool CWorkerThreadsPool::AnyTaskPending() const
{
    const int count = m_tasks ? m_tasks->GetCount() : 0;
    for (int index = 0; index < count; ++index)
    {
        if ((*m_tasks)[index]->m_pending.load() != 0)
        {
            return true;
        }
    }
    return false;
}

void CWorkerThreadsPool::EndSearch()
{
    // Never below 0: a new worker may take a signal left over from stopping
    // the threads, which counted no search. (A worker that ended while
    // searching left its own signal over, for the next thread to end.)
    int searching = m_searching.load();
    while (searching > 0 && !m_searching.compare_exchange_weak(searching, searching - 1))
    {
    }
}

void CWorkerThreadsPool::EndCurrentWorkerRun(const CWorkerTask* task)
{
    CPoolWorkerThread* const worker = CPoolWorkerThread::Current();
    if (worker == nullptr || !worker->BelongsTo(*this))
    {
        return;
    }
    CWorkerTask* const running = worker->GetRunningTask();
    if (running == nullptr || (task != nullptr && running != task))
    {
        return;
    }
    worker->SetRunningTask(nullptr);
    running->m_taskLock.Unlock();
}

void CWorkerThreadsPool::EndRun(CWorkerTask& task, bool onWorker)
{
    // A worker that found the task busy skipped it, although it may have been
    // started again meanwhile; such a start needs another signal. Searches run
    // under the task-list lock, so pending read under that lock, before the
    // task's lock is released, tells whether a search may have skipped it. The
    // requester never waits for that lock: when it is busy, it signals anyway
    // (a worker that finds nothing to do waits again). Taking the task-list
    // lock while holding a task's lock cannot deadlock: whoever holds the
    // task-list lock only tries task locks.
    bool listLocked = true;
    if (onWorker)
    {
        m_taskListLock.Lock();
    }
    else
    {
        listLocked = m_taskListLock.TryLock();
    }
    const bool signal = !listLocked || task.m_pending.load() != 0;
    task.m_taskLock.Unlock();
    if (listLocked)
    {
        m_taskListLock.Unlock();
    }
    if (signal)
    {
        Signal();
    }
}
} // namespace Orvik::System

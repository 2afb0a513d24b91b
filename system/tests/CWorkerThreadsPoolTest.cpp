#include "system/CWorkerThreadsPool.h"

#include "system/CEvent.h"
#include "system/ThreadFunctions.h"
#include "system/tests/ThreadTestDoubles.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

using Orvik::Core::ICommand;
using Orvik::System::CEvent;
using Orvik::System::CWorkerThreadsPool;
using Orvik::System::IPoolWorkerTask;
using Orvik::System::IWaitablePoolWorkerTask;
using Orvik::System::Testing::CFunctionCommand;
using Orvik::TestSupport::CAllocationCounter;

namespace
{
// Counts its runs in a plain integer: two runs of one task at once, or a run
// that is not ordered before the requester's read, is a data race.
class CCountingCommand : public ICommand
{
public:
    void Execute() override { ++m_runs; }
    int Runs() const { return m_runs; }

private:
    int m_runs = 0;
};

class CDeletionFlagCommand : public ICommand
{
public:
    explicit CDeletionFlagCommand(bool& deleted) : m_deleted(deleted) {}
    ~CDeletionFlagCommand() override { m_deleted = true; }
    void Execute() override {}

private:
    bool& m_deleted;
};

// Tells that it has started, then runs until the gate opens.
class CGatedCommand : public ICommand
{
public:
    void Execute() override
    {
        m_entered.Set();
        m_gate.Wait(-1);
        m_finished.store(true);
    }

    CEvent m_entered{false};
    CEvent m_gate{false};
    std::atomic<bool> m_finished{false};
};

// Waits for a condition that other threads bring about; false when it never
// comes, so that a lost wake-up fails the test instead of hanging it.
template <class Condition> bool Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int ThreadsInProcess()
{
    const std::filesystem::path tasks("/proc/self/task");
    return static_cast<int>(
        std::distance(std::filesystem::directory_iterator(tasks), std::filesystem::directory_iterator()));
}

bool ThreadEnded(unsigned threadId)
{
    return !std::filesystem::exists("/proc/self/task/" + std::to_string(threadId));
}

template <class Task> void DeleteAll(std::vector<Task*>& tasks)
{
    for (Task* task : tasks)
    {
        delete task;
    }
    tasks.clear();
}
} // namespace

// The audio path: per block, start every task, run whatever no worker took,
// wait for the rest. Without workers everything runs on the requester; with
// workers every block costs a few thread wake-ups, so fewer blocks keep the
// test short.
struct CBlocksCase
{
    int workers;
    int blocks;
};

class WorkerPoolAudioBlocks : public testing::TestWithParam<CBlocksCase>
{
};

TEST_P(WorkerPoolAudioBlocks, EveryTaskRunsExactlyOncePerStart)
{
    constexpr int kTasks = 8;
    const auto [workers, blocks] = GetParam();
    CWorkerThreadsPool pool(workers, 1.0f);
    std::vector<CCountingCommand> commands(kTasks);
    std::vector<IWaitablePoolWorkerTask*> tasks;
    for (CCountingCommand& command : commands)
    {
        tasks.push_back(pool.AddWaitableTask(&command, false));
    }
    EXPECT_EQ(std::min(workers, kTasks), pool.GetThreadCount());

    long runsOnRequester = 0;
    for (int block = 0; block < blocks; ++block)
    {
        for (IWaitablePoolWorkerTask* task : tasks)
        {
            task->Start();
        }
        for (IWaitablePoolWorkerTask* task : tasks)
        {
            runsOnRequester += task->RunIfPending() ? 1 : 0;
        }
        for (IWaitablePoolWorkerTask* task : tasks)
        {
            task->Wait();
        }
    }

    for (const CCountingCommand& command : commands)
    {
        EXPECT_EQ(blocks, command.Runs());
    }
    if (workers == 0)
    {
        EXPECT_EQ(long{blocks} * kTasks, runsOnRequester);
    }
    DeleteAll(tasks);
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, WorkerPoolAudioBlocks,
                         testing::Values(CBlocksCase{0, 100000}, CBlocksCase{3, 10000}),
                         [](const testing::TestParamInfo<CBlocksCase>& info)
                         { return std::to_string(info.param.workers) + "Workers"; });

// Starts while a woken worker still searches post nothing: that worker finds
// them, or wakes another worker for them once it has claimed a task. Every
// task of a burst must run on a worker, the requester never taking one back;
// a lost wake-up leaves a task unrun and fails the wait for its run.
struct CBurstCase
{
    int workers;
    int tasks;
    int bursts;
};

class WorkerPoolWakeUps : public testing::TestWithParam<CBurstCase>
{
};

TEST_P(WorkerPoolWakeUps, EveryStartOfABurstRunsOnAWorker)
{
    const auto [workers, taskCount, bursts] = GetParam();
    CWorkerThreadsPool pool(workers, 1.0f);
    std::vector<std::atomic<int>> runs(taskCount);
    std::vector<std::unique_ptr<CFunctionCommand>> commands;
    std::vector<IPoolWorkerTask*> tasks;
    for (std::atomic<int>& count : runs)
    {
        commands.push_back(std::make_unique<CFunctionCommand>([&count] { count.fetch_add(1); }));
        tasks.push_back(pool.AddTask(commands.back().get(), false));
    }

    int burst = 0;
    for (; burst < bursts; ++burst)
    {
        for (IPoolWorkerTask* task : tasks)
        {
            task->Start();
        }
        const auto allRan = [&]
        {
            return std::all_of(runs.begin(), runs.end(),
                               [&](const std::atomic<int>& count) { return count.load() == burst + 1; });
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!allRan() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::yield();
        }
        if (!allRan())
        {
            break;
        }
    }
    EXPECT_EQ(bursts, burst);
    DeleteAll(tasks);
}

INSTANTIATE_TEST_SUITE_P(Bursts, WorkerPoolWakeUps,
                         testing::Values(CBurstCase{1, 1, 2000}, CBurstCase{1, 6, 2000},
                                         CBurstCase{3, 2, 2000}, CBurstCase{3, 12, 1000},
                                         CBurstCase{8, 8, 1000}),
                         [](const testing::TestParamInfo<CBurstCase>& info)
                         {
                             return std::to_string(info.param.workers) + "Workers" +
                                    std::to_string(info.param.tasks) + "Tasks";
                         });

// Removing the last task stops the threads while a worker runs it, or while
// a woken worker still searches; signals left over from stopping them must
// not keep a later start from waking the next thread.
TEST(WorkerPoolWakeUps, AStartAfterThreadsStoppedWakesTheNextThread)
{
    CWorkerThreadsPool pool(2, 1.0f);
    std::atomic<bool> entered{false};
    CFunctionCommand busy(
        [&]
        {
            entered.store(true);
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
            while (std::chrono::steady_clock::now() < end)
            {
            }
        });
    std::atomic<int> runs{0};
    CFunctionCommand counting([&] { runs.fetch_add(1); });
    for (int round = 0; round < 1000; ++round)
    {
        entered.store(false);
        IPoolWorkerTask* const stopped = pool.AddTask(&busy, false);
        stopped->Start();
        if (round % 2 == 0)
        {
            ASSERT_TRUE(Eventually([&] { return entered.load(); }));
        }
        delete stopped;

        const int before = runs.load();
        IPoolWorkerTask* const task = pool.AddTask(&counting, false);
        task->Start();
        const bool ran = Eventually([&] { return runs.load() > before; });
        delete task;
        ASSERT_TRUE(ran) << "round " << round;
    }
}

TEST(WorkerPoolTasks, NullCommandGivesNoTask)
{
    CWorkerThreadsPool pool(1, 0.5f);
    EXPECT_EQ(nullptr, pool.AddTask(nullptr, true));
    EXPECT_EQ(nullptr, pool.AddWaitableTask(nullptr, false));
    EXPECT_EQ(0, pool.GetThreadCount());
}

TEST(WorkerPoolTasks, StartsBeforeARunGiveOneRun)
{
    CWorkerThreadsPool pool(0, 1.0f);
    CCountingCommand command;
    IWaitablePoolWorkerTask* const task = pool.AddWaitableTask(&command, false);

    EXPECT_FALSE(task->RunIfPending());
    task->Start();
    task->Start();
    EXPECT_TRUE(task->RunIfPending());
    EXPECT_FALSE(task->RunIfPending());
    EXPECT_TRUE(task->Wait());
    EXPECT_EQ(1, command.Runs());
    delete task;
}

TEST(WorkerPoolTasks, DeletingATaskDeletesOnlyAnOwnedCommand)
{
    CWorkerThreadsPool pool(1, 0.5f);
    bool ownedDeleted = false;
    bool borrowedDeleted = false;
    auto* const borrowed = new CDeletionFlagCommand(borrowedDeleted);
    IPoolWorkerTask* const owning = pool.AddTask(new CDeletionFlagCommand(ownedDeleted), true);
    IWaitablePoolWorkerTask* const borrowing = pool.AddWaitableTask(borrowed, false);

    delete owning;
    delete borrowing;
    EXPECT_TRUE(ownedDeleted);
    EXPECT_FALSE(borrowedDeleted);
    delete borrowed;
}

// What the audio thread calls must neither allocate nor wait for a thread
// that registers or removes tasks.
TEST(WorkerPoolAudioThread, BlockCallsDoNotAllocate)
{
    CWorkerThreadsPool pool(2, 1.0f);
    std::vector<CCountingCommand> commands(4);
    std::vector<IWaitablePoolWorkerTask*> tasks;
    for (CCountingCommand& command : commands)
    {
        tasks.push_back(pool.AddWaitableTask(&command, false));
    }

    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 1000; ++block)
            {
                pool.SyncWithAudioBlock();
                for (IWaitablePoolWorkerTask* task : tasks)
                {
                    task->Start();
                }
                for (IWaitablePoolWorkerTask* task : tasks)
                {
                    task->RunIfPending();
                }
                for (IWaitablePoolWorkerTask* task : tasks)
                {
                    task->Wait();
                }
            }
        });
    EXPECT_EQ(0u, allocations);
    DeleteAll(tasks);
}

TEST(WorkerPoolAudioThread, BlockCallsReturnWhileARemovalWaitsForARun)
{
    CWorkerThreadsPool pool(1, 1.0f);
    CGatedCommand gated;
    CCountingCommand audioWork;
    IPoolWorkerTask* const running = pool.AddTask(&gated, false);
    IWaitablePoolWorkerTask* const audioTask = pool.AddWaitableTask(&audioWork, false);
    running->Start();
    ASSERT_TRUE(gated.m_entered.Wait(120000));

    // The removal holds the registration lock until the worker's run ends.
    std::atomic<bool> removed{false};
    bool runEndedBeforeRemoval = false;
    std::thread remover(
        [&]
        {
            delete running;
            runEndedBeforeRemoval = gated.m_finished.load();
            removed.store(true);
        });

    CEvent audioBlockDone(false);
    bool sawRemoval = false;
    bool ranOnAudioThread = false;
    bool removedDuringBlock = true;
    std::size_t allocations = 0;
    std::thread audio(
        [&]
        {
            sawRemoval = Eventually([&] { return !pool.SyncWithAudioBlock(); });
            allocations = CAllocationCounter::CountDuring(
                [&]
                {
                    pool.SyncWithAudioBlock();
                    audioTask->Start();
                    ranOnAudioThread = audioTask->RunIfPending();
                    audioTask->Wait();
                });
            removedDuringBlock = removed.load();
            audioBlockDone.Set();
        });
    // A watchdog above the audio thread's own wait for the removal.
    const bool audioBlockReturned = audioBlockDone.Wait(180000);
    gated.m_gate.Set();
    remover.join();
    audio.join();

    EXPECT_TRUE(audioBlockReturned);
    EXPECT_TRUE(sawRemoval);
    EXPECT_EQ(0u, allocations);
    EXPECT_TRUE(ranOnAudioThread); // the only worker is busy
    EXPECT_EQ(1, audioWork.Runs());
    EXPECT_FALSE(removedDuringBlock);
    EXPECT_TRUE(runEndedBeforeRemoval);
    EXPECT_TRUE(pool.SyncWithAudioBlock());
    delete audioTask;
}

// A task started again while it runs runs once more, after the run in
// progress, never beside it, whether the requester or a worker takes it; and
// the last start is never lost, even when workers found the task busy.
TEST(WorkerPoolRestart, RestartedTaskNeverRunsBesideItself)
{
    class COverlapCommand : public ICommand
    {
    public:
        void Execute() override
        {
            if (m_inside.fetch_add(1) != 0)
            {
                m_overlaps.fetch_add(1);
            }
            ++m_plainRuns;
            const int round = m_round.load();
            for (int spin = 0; spin < 2000; ++spin)
            {
                m_spin.fetch_add(1, std::memory_order_relaxed);
            }
            m_inside.fetch_sub(1);
            m_runs.fetch_add(1);
            m_lastRoundSeen.store(round);
        }

        std::atomic<int> m_inside{0};
        std::atomic<int> m_overlaps{0};
        std::atomic<int> m_runs{0};
        std::atomic<int> m_round{0};
        std::atomic<int> m_lastRoundSeen{0};
        std::atomic<int> m_spin{0};
        int m_plainRuns = 0;
    };

    constexpr int kRounds = 5;
    constexpr int kRunsPerRound = 1000;
    CWorkerThreadsPool pool(3, 0.5f);
    COverlapCommand command;
    CCountingCommand idle;
    std::vector<IPoolWorkerTask*> tasks{pool.AddTask(&idle, false), pool.AddTask(&command, false),
                                        pool.AddTask(&idle, false)};
    IPoolWorkerTask* const restarted = tasks[1];
    ASSERT_EQ(3, pool.GetThreadCount());

    for (int round = 1; round <= kRounds; ++round)
    {
        std::atomic<bool> stop{false};
        auto starter = [&]
        {
            while (!stop.load())
            {
                restarted->Start();
            }
        };
        std::thread first(starter);
        std::thread second(starter);
        const int runsBefore = command.m_runs.load();
        while (command.m_runs.load() - runsBefore < kRunsPerRound)
        {
            restarted->RunIfPending();
        }
        stop.store(true);
        first.join();
        second.join();

        command.m_round.store(round);
        restarted->Start();
        ASSERT_TRUE(Eventually([&] { return command.m_lastRoundSeen.load() == round; })) << "round " << round;
    }
    EXPECT_EQ(0, command.m_overlaps.load());
    DeleteAll(tasks);
    EXPECT_EQ(command.m_runs.load(), command.m_plainRuns);
}

TEST(WorkerPoolThreads, ThreadsFollowRegistrationsAndEndWithTheLastTask)
{
    const int before = ThreadsInProcess();
    CWorkerThreadsPool pool(2, 0.5f);
    CCountingCommand command;
    EXPECT_EQ(0, pool.GetThreadCount());

    std::vector<IPoolWorkerTask*> tasks;
    const int expectedThreads[] = {1, 2, 2};
    for (int expected : expectedThreads)
    {
        tasks.push_back(pool.AddTask(&command, false));
        EXPECT_EQ(expected, pool.GetThreadCount());
    }
    EXPECT_EQ(before + 2, ThreadsInProcess());

    delete tasks[0];
    delete tasks[2];
    EXPECT_EQ(2, pool.GetThreadCount());
    delete tasks[1];
    tasks.clear();
    EXPECT_EQ(0, pool.GetThreadCount());
    EXPECT_TRUE(Eventually([&] { return ThreadsInProcess() == before; }));

    IPoolWorkerTask* const again = pool.AddTask(&command, false);
    EXPECT_EQ(1, pool.GetThreadCount());
    delete again;
}

TEST(WorkerPoolThreads, DestroyedPoolJoinsItsThreadsAndDetachesItsTasks)
{
    const int before = ThreadsInProcess();
    std::optional<CWorkerThreadsPool> pool;
    pool.emplace(2, 1.0f);
    CCountingCommand command;
    IWaitablePoolWorkerTask* const task = pool->AddWaitableTask(&command, false);
    IPoolWorkerTask* const other = pool->AddTask(&command, false);
    task->Start();
    task->RunIfPending();
    task->Wait();
    EXPECT_EQ(before + 2, ThreadsInProcess());

    pool.reset();
    EXPECT_TRUE(Eventually([&] { return ThreadsInProcess() == before; }));

    // A task outliving its pool still runs on its requester and can be deleted.
    task->Start();
    EXPECT_TRUE(task->RunIfPending());
    EXPECT_TRUE(task->Wait());
    EXPECT_EQ(2, command.Runs());
    delete task;
    delete other;
}

// A task's command on a worker deletes its own task and then the last one:
// the worker may not join itself nor free its own thread object, and must not
// touch the deleted task afterwards.
TEST(WorkerPoolThreads, ATaskMayRemoveItselfAndTheLastTaskFromItsWorker)
{
    CWorkerThreadsPool pool(2, 0.5f);
    CCountingCommand idle;
    IPoolWorkerTask* self = nullptr;
    IPoolWorkerTask* last = nullptr;
    CEvent removed(false);
    std::atomic<unsigned> worker{0};
    CFunctionCommand removeTasks(
        [&]
        {
            worker = Orvik::System::CurrentThreadId();
            delete self;
            delete last;
            removed.Set();
        });
    self = pool.AddTask(&removeTasks, false);
    last = pool.AddTask(&idle, false);
    ASSERT_EQ(2, pool.GetThreadCount());
    self->Start();
    ASSERT_TRUE(removed.Wait(120000));
    EXPECT_EQ(0, pool.GetThreadCount());
    EXPECT_TRUE(Eventually([&] { return ThreadEnded(worker.load()); }));

    // The pool goes on: a new task gets a thread again, which runs it.
    CCountingCommand command;
    IWaitablePoolWorkerTask* const again = pool.AddWaitableTask(&command, false);
    EXPECT_EQ(1, pool.GetThreadCount());
    again->Start();
    again->Wait();
    EXPECT_EQ(1, command.Runs());
    delete again;
}

TEST(WorkerPoolThreads, ATaskMayDestroyThePoolFromItsWorker)
{
    auto pool = std::make_unique<CWorkerThreadsPool>(2, 0.5f);
    CCountingCommand idle;
    CEvent destroyed(false);
    std::atomic<unsigned> worker{0};
    CFunctionCommand destroy(
        [&]
        {
            worker = Orvik::System::CurrentThreadId();
            pool.reset();
            destroyed.Set();
        });
    IPoolWorkerTask* const task = pool->AddTask(&destroy, false);
    IPoolWorkerTask* const other = pool->AddTask(&idle, false);
    task->Start();
    ASSERT_TRUE(destroyed.Wait(120000));
    EXPECT_TRUE(Eventually([&] { return ThreadEnded(worker.load()); }));
    // The tasks outlive their pool and are still deleted by their owner.
    delete task;
    delete other;
}

// Time-critical workers ask for the real-time scheduler; where the system
// refuses it they still run, at a normal policy.
TEST(WorkerPoolThreads, WorkersRunAtThePoolPriority)
{
    class CPolicyCommand : public ICommand
    {
    public:
        void Execute() override
        {
            sched_param parameters{};
            pthread_getschedparam(pthread_self(), &m_policy, &parameters);
        }

        int m_policy = -1;
    };

    bool realTimeGranted = false;
    std::thread probe(
        [&]
        {
            sched_param parameters{};
            parameters.sched_priority = sched_get_priority_max(SCHED_FIFO);
            realTimeGranted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
        });
    probe.join();

    const struct
    {
        float priority;
        bool realTime;
    } cases[] = {{1.0f, true}, {0.5f, false}};
    for (const auto& priorityCase : cases)
    {
        CWorkerThreadsPool pool(1, priorityCase.priority);
        CPolicyCommand command;
        IWaitablePoolWorkerTask* const task = pool.AddWaitableTask(&command, false);
        task->Start();
        task->Wait(); // no RunIfPending: the worker runs it
        if (!priorityCase.realTime)
        {
            EXPECT_EQ(SCHED_OTHER, command.m_policy);
        }
        else if (realTimeGranted)
        {
            EXPECT_EQ(SCHED_FIFO, command.m_policy);
        }
        else
        {
            EXPECT_NE(-1, command.m_policy);
        }
        delete task;
    }
}

TEST(WorkerPoolThreads, ProcessWidePoolsAreSizedByTheProcessorCount)
{
    const int processors = Orvik::System::GetProcessorCount();
    CCountingCommand command;
    const struct
    {
        CWorkerThreadsPool& pool;
        int maximum;
    } cases[] = {
        {CWorkerThreadsPool::GetInstance(), std::max(processors - 1, 0)},
        {CWorkerThreadsPool::GetBackgroundInstance(), processors},
    };
    EXPECT_EQ(&CWorkerThreadsPool::GetInstance(), &cases[0].pool);
    for (const auto& poolCase : cases)
    {
        std::vector<IPoolWorkerTask*> tasks;
        for (int task = 0; task <= poolCase.maximum; ++task)
        {
            tasks.push_back(poolCase.pool.AddTask(&command, false));
        }
        EXPECT_EQ(poolCase.maximum, poolCase.pool.GetThreadCount());
        DeleteAll(tasks);
        EXPECT_EQ(0, poolCase.pool.GetThreadCount());
    }
}

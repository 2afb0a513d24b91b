/*
 * Exercises the thread wrapper, the thread that runs one command, and the free functions for ids,
 * joining, priority levels and processor count, using real threads. Most lifecycle cases share a
 * procedure that records its id and nice value and then parks on an event, so the test decides
 * when the thread may end. Results are read after a wait or join, which orders the thread's writes
 * before the checks. Data handed to a thread is declared so that it outlives the thread's use of
 * it.
 */
#include "system/CThread.h"

#include "system/CCommandThread.h"
#include "system/CEvent.h"
#include "system/ThreadFunctions.h"
#include "system/platform/ThreadPriority.h"
#include "system/tests/ThreadTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;

// Carries what the thread saw back to the test and holds the thread until release is set. The
// thread writes through a raw pointer, so the probe has to outlive it.
struct CThreadProbe
{
    std::atomic<unsigned> threadId{0};
    // Nice values on Linux run from -20 to 19, so -100 can only mean that the thread has not
    // stored one.
    std::atomic<int> nice{-100};
    CEvent release{false};
};

bool RecordThread(void* user)
{
    auto* const probe = static_cast<CThreadProbe*>(user);
    probe->threadId = CurrentThreadId();
    // Linux keeps the nice value per thread and accepts a thread id here, so this reads the value
    // of the new thread alone.
    probe->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    probe->release.Wait(-1);
    return true;
}

// Values above the range clamp, so 1.5 gives the same level as 1.0, but a negative value selects
// Default instead of clamping to Idle. The top level needs the full 1.0, as 0.99 is still Highest.
TEST(ThreadPriorityScale, MapsTheUnitRangeOnSevenLevels)
{
    struct
    {
        float priority;
        EThreadPriorityLevel level;
    } const cases[] = {
        {1.0f, EThreadPriorityLevel::TimeCritical}, {1.5f, EThreadPriorityLevel::TimeCritical},
        {0.99f, EThreadPriorityLevel::Highest},     {0.5f, EThreadPriorityLevel::Normal},
        {0.0f, EThreadPriorityLevel::Idle},         {0.2f, EThreadPriorityLevel::Lowest},
        {0.34f, EThreadPriorityLevel::BelowNormal}, {0.7f, EThreadPriorityLevel::AboveNormal},
        {-1.0f, EThreadPriorityLevel::Default},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(ThreadPriorityLevel(entry.priority), entry.level) << entry.priority;
    }
}

TEST(ThreadLifecycle, RunsTheProcedureOnANewThreadAndJoinsOnWait)
{
    CThreadProbe probe;
    CThread thread(&RecordThread, &probe, false);
    EXPECT_EQ(thread.GetThreadId(), 0u);
    ASSERT_TRUE(thread.Start(-1.0f));
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_FALSE(thread.IsCurrentThread());
    // The thread is parked on release, so a zero wait must time out; without the event this check
    // would race with the thread's end.
    EXPECT_EQ(thread.Wait(0), CThread::kWaitTimeout);
    probe.release.Set();
    EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    // The id remains readable after the thread has ended and been waited for.
    EXPECT_EQ(probe.threadId.load(), thread.GetThreadId());
    EXPECT_NE(probe.threadId.load(), CurrentThreadId());
    EXPECT_EQ(thread.Wait(0), CThread::kWaitEnded) << "a finished thread stays signalled";
}

TEST(ThreadLifecycle, NeverStartedThreadIsNobodysAndCannotBeWaitedFor)
{
    CThread thread(nullptr, nullptr, false);
    EXPECT_FALSE(thread.IsCurrentThread());
    EXPECT_EQ(thread.Wait(0), CThread::kWaitFailed);
    // An object that was never started has id 0, which must not match a second thread either.
    // Starting from true means that the lambda has to store false for the check to pass.
    std::atomic<bool> elsewhere{true};
    std::thread other([&] { elsewhere = thread.IsCurrentThread(); });
    other.join();
    EXPECT_FALSE(elsewhere.load());
}

TEST(ThreadLifecycle, AMissingProcedureEndsAtOnce)
{
    // Here the last argument is true and the thread starts during construction, so Wait works
    // without a call to Start. With no procedure to call, the thread simply ends.
    CThread thread(nullptr, nullptr, true);
    EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
}

TEST(ThreadLifecycle, DestroyingTheObjectLetsTheThreadRunOn)
{
    CThreadProbe probe;
    unsigned id = 0;
    {
        // The object is destroyed while its thread may still be parked on release. Only the id is
        // kept, and WaitForThread uses it to wait once the object is gone.
        CThread thread(&RecordThread, &probe, true);
        id = thread.GetThreadId();
    }
    probe.release.Set();
    WaitForThread(id);
    // A thread that has ended already is not joined; taking the event's lock
    // orders its last use of the probe before the probe leaves the stack.
    probe.release.Set();
    EXPECT_EQ(probe.threadId.load(), id);
}

TEST(ThreadPriority, LowPriorityIsAppliedAndRefusedRaisesStillStart)
{
    CThreadProbe idle;
    // Releasing in advance lets the procedure pass straight through its wait, since only the
    // recorded values matter here.
    idle.release.Set();
    CThread lowered(&RecordThread, &idle, false);
    ASSERT_TRUE(lowered.Start(0.0f));
    lowered.Wait(-1);
    // Priority 0.0 maps to Idle, and 19 is the weakest nice value Linux has.
    EXPECT_EQ(idle.nice.load(), 19);

    // Whether or not the system grants time critical, the thread runs.
    CThreadProbe critical;
    critical.release.Set();
    CThread raised(&RecordThread, &critical, false);
    EXPECT_TRUE(raised.Start(1.0f));
    raised.Wait(-1);
    EXPECT_NE(critical.threadId.load(), 0u);
}

TEST(ThreadLifecycle, WaitOnItsOwnThreadFails)
{
    struct CSelf
    {
        CThread* thread = nullptr;
        // The pointer to the thread object is filled in after construction, so the procedure waits
        // for this event before it reads the pointer.
        CEvent ready{false};
        std::atomic<unsigned> result{0};
    } self;
    CThread thread(
        [](void* user)
        {
            auto* const data = static_cast<CSelf*>(user);
            data->ready.Wait(-1);
            // An endless wait of a thread on itself could not finish, so it has to be refused at
            // once; otherwise the outer Wait would hang as well.
            data->result = data->thread->Wait(-1);
            return true;
        },
        &self, false);
    self.thread = &thread;
    thread.Start(-1.0f);
    self.ready.Set();
    thread.Wait(-1);
    EXPECT_EQ(self.result.load(), CThread::kWaitFailed);
}

TEST(CommandThread, ExecutesItsCommandOnceAndDeletesItWhenOwned)
{
    std::atomic<bool> deleted{false};
    // The thread object owns the command, so this pointer may be read only inside the block below;
    // after it, the flag alone tells what happened.
    auto* command = new CCountingCommand(&deleted);
    {
        CCommandThread thread(command, true, true);
        EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
        EXPECT_EQ(command->Runs(), 1);
    }
    EXPECT_TRUE(deleted.load());

    CCountingCommand borrowed;
    {
        // With both flags false, nothing starts until Start is called, and the command stays with
        // the test, which can still read its count after the thread object is gone.
        CCommandThread thread(&borrowed, false, false);
        EXPECT_EQ(thread.GetThreadId(), 0u);
        thread.Start(0.5f);
        thread.Wait(-1);
    }
    EXPECT_EQ(borrowed.Runs(), 1);
}

TEST(ThreadFunctions, ProcessorCountFollowsTheAffinityMask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    // The count comes from the processors this process may run on, not from those installed:
    // limited to 2 of 8, it has to be 2.
    EXPECT_EQ(GetProcessorCount(), CPU_COUNT(&set));
    EXPECT_GE(GetProcessorCount(), 1);
}

TEST(ThreadFunctions, ThreadIdentifiersAreNonZeroAndPerThread)
{
    const unsigned mine = CurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_TRUE(IsSameThread(mine, CurrentThreadId()));
    unsigned other = 0;
    std::thread thread([&] { other = CurrentThreadId(); });
    // Joining orders the other thread's write before the reads below, so a plain variable is
    // enough.
    thread.join();
    EXPECT_NE(other, 0u);
    EXPECT_FALSE(IsSameThread(mine, other));
}

TEST(ThreadFunctions, WaitForThreadJoinsAThreadByIdentifier)
{
    CThreadProbe probe;
    CThread thread(&RecordThread, &probe, true);
    // The release may come before or after the wait below has begun, and both orders must let it
    // return.
    std::thread releaser([&] { probe.release.Set(); });
    WaitForThread(thread.GetThreadId());
    // The thread was waited for by id and not through its object, yet the object must report it as
    // ended too.
    EXPECT_EQ(thread.Wait(0), CThread::kWaitEnded);
    releaser.join();
    // Zero is the id of no thread, so the call has to return rather than block.
    WaitForThread(0);
}
} // namespace
} // namespace Orvik::System

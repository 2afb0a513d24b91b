/*
 * Drives a message loop's queue, start and stop, timers and thread identity from the test thread
 * and watches which commands run, in what order and on which thread. Several tests control timing
 * with two tools: CBlocker holds the loop inside a command so that later posts pile up, and a
 * synchronous fence command returns only after the work queued before it. The last argument of the
 * invoke calls decides ownership: true lets the loop delete the command, false leaves it with the
 * test. A command on the stack must therefore have run, or its timer be stopped, before it leaves
 * scope.
 */
#include "system/CMessageLoop.h"

#include "system/CEvent.h"
#include "system/CMessageLoopThread.h"
#include "system/ThreadFunctions.h"
#include "system/tests/ThreadTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{
using Testing::CCountingCommand;
using Testing::CFunctionCommand;

// Runs on the loop until released, so that work queues up behind it. Its
// events are shared with the command, which may still be leaving the wait
// when the blocker goes.
class CBlocker
{
public:
    // Returns only once the loop thread is inside the blocking command, so that whatever the
    // caller posts next waits behind it. The loop must be running and the caller must be on
    // another thread, or the wait for entered would not end.
    explicit CBlocker(IThreadInvoker& loop)
    {
        // Naming the member in the lambda would capture this; the local copy gives the command its
        // own share of the events.
        auto events = m_events;
        loop.InvokeAsync(new CFunctionCommand(
                             [events]
                             {
                                 events->entered.Set();
                                 events->release.Wait(-1);
                             }),
                         true);
        m_events->entered.Wait(-1);
    }
    // Only signals and does not wait for the command to return. Destroying the blocker does not
    // release the loop, so each user has to call this.
    void Release() { m_events->release.Set(); }

private:
    struct CEvents
    {
        CEvent entered{false};
        CEvent release{false};
    };
    std::shared_ptr<CEvents> m_events = std::make_shared<CEvents>();
};

// If the nested call were queued, the loop thread would wait for itself for ever. Running it at
// once is what lets InvokeSync return inside the outer command with ran already true.
TEST(MessageLoopInvoke, SyncCommandsRunOnTheLoopThreadAndAtOnceFromIt)
{
    CMessageLoopThread loop;
    std::atomic<unsigned> outer{0};
    std::atomic<unsigned> inner{0};
    std::atomic<bool> innerRanFirst{false};
    CFunctionCommand command(
        [&]
        {
            outer = CurrentThreadId();
            bool ran = false;
            CFunctionCommand nested(
                [&]
                {
                    inner = CurrentThreadId();
                    ran = true;
                });
            EXPECT_TRUE(loop.IsCurrentThread());
            EXPECT_TRUE(loop.InvokeSync(&nested, false));
            innerRanFirst = ran;
        });
    EXPECT_TRUE(loop.InvokeSync(&command, false));
    EXPECT_NE(outer.load(), CurrentThreadId());
    // The variable starts at 0, so this also shows that the command stored an identifier at all.
    EXPECT_NE(outer.load(), 0u);
    EXPECT_EQ(inner.load(), outer.load());
    EXPECT_TRUE(innerRanFirst.load());
    EXPECT_FALSE(loop.IsCurrentThread());
}

// All 20 posts are made while the loop is held, so the test sees the order of a filled queue and
// not of commands that each ran on arrival.
TEST(MessageLoopInvoke, AsyncCommandsRunInTheOrderTheyCame)
{
    CMessageLoopThread loop;
    std::mutex mutex;
    std::vector<int> order;
    {
        CBlocker blocker(loop);
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_TRUE(loop.InvokeAsync(new CFunctionCommand(
                                             [&, i]
                                             {
                                                 std::lock_guard lock(mutex);
                                                 order.push_back(i);
                                             }),
                                         true));
        }
        // Has to come before the fence, which would otherwise wait behind the blocked command
        // without end.
        blocker.Release();
    }
    // Queued after the 20 commands, so when it returns they have run and the vector is complete.
    CCountingCommand fence;
    loop.InvokeSync(&fence, false);
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(order[i], i);
    }
}

TEST(MessageLoopInvoke, AsyncFromTheLoopThreadRunsLater)
{
    CMessageLoopThread loop;
    CCountingCommand later;
    std::atomic<int> runsWhenPosted{-1};
    CFunctionCommand poster(
        [&]
        {
            loop.InvokeAsync(&later, false);
            // Read while the poster still occupies the loop thread: 0 means the post was queued
            // and not run inside InvokeAsync.
            runsWhenPosted = later.Runs();
        });
    loop.InvokeSync(&poster, false);
    // The first synchronous call covers only the poster. This one is queued behind later, so its
    // return means later has had its turn.
    CCountingCommand fence;
    loop.InvokeSync(&fence, false);
    EXPECT_EQ(runsWhenPosted.load(), 0);
    EXPECT_EQ(later.Runs(), 1);
}

// Covers a loop that was never started and one that has been stopped. A refused call still honours
// the ownership flag: the command passed with true is deleted without a run, the one passed with
// false is left to its owner.
TEST(MessageLoopInvoke, SyncCallIsRefusedAtOnceWhileTheLoopDoesNotRun)
{
    CMessageLoop loop;
    std::atomic<bool> deleted{false};
    auto* command = new CCountingCommand(&deleted);
    EXPECT_FALSE(loop.InvokeSync(command, true));
    EXPECT_TRUE(deleted.load());

    ASSERT_TRUE(loop.Start(-1.0f));
    loop.Stop();
    CCountingCommand kept;
    EXPECT_FALSE(loop.InvokeSync(&kept, false));
    EXPECT_EQ(kept.Runs(), 0);
}

// The blocker keeps the loop from reaching the command, so the caller can come back only because
// Clear discarded it. The result then goes from -1 to 0.
TEST(MessageLoopInvoke, ClearReleasesAWaitingSyncCallerWithFalse)
{
    CMessageLoopThread loop;
    CBlocker blocker(loop);
    std::atomic<bool> deleted{false};
    auto* command = new CCountingCommand(&deleted);
    std::atomic<int> result{-1};
    std::thread caller([&] { result = loop.InvokeSync(command, true) ? 1 : 0; });
    // Clears until the call is queued and discarded.
    while (result.load() == -1)
    {
        // A single call might come before the other thread has queued its command, and the command
        // would then stay in the queue with its caller waiting.
        loop.Clear();
        std::this_thread::yield();
    }
    caller.join();
    // Released only after the caller is back; earlier, the loop could run the command and the
    // result would be 1.
    blocker.Release();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(deleted.load());
}

TEST(MessageLoopInvoke, StoppingReleasesAWaitingSyncCallerWithFalse)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    CEvent entered(false);
    CEvent release(false);
    loop.InvokeAsync(new CFunctionCommand(
                         [&]
                         {
                             entered.Set();
                             release.Wait(-1);
                         }),
                     true);
    entered.Wait(-1);
    CCountingCommand command;
    std::atomic<int> result{-1};
    std::thread caller([&] { result = loop.InvokeSync(&command, false) ? 1 : 0; });
    // Stop gets a thread of its own so that this one stays free to set release while the loop
    // thread is still held in the blocking command.
    std::thread stopper([&] { loop.Stop(); });
    // Let the call queue and the stop arrive before the blocker returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.Set();
    stopper.join();
    caller.join();
    // Either outcome is accepted, because the command may still run before the stop takes effect.
    // What must hold is that the answer agrees with it: 1 after one run, 0 when the call was
    // discarded.
    EXPECT_EQ(result.load(), command.Runs() == 1 ? 1 : 0);
    EXPECT_FALSE(loop.IsThreadRunning());
}

// Both posts are made while the loop does not run, one before the first start and one after the
// stop. Unlike synchronous calls they are kept, and the next Start runs them; the one command
// object counts both, hence 1 and then 2.
TEST(MessageLoopInvoke, QueuedAsyncCommandsSurviveAStopAndRunAfterTheRestart)
{
    CMessageLoop loop;
    CCountingCommand command;
    loop.InvokeAsync(&command, false);
    ASSERT_TRUE(loop.Start(-1.0f));
    CCountingCommand fence;
    loop.InvokeSync(&fence, false);
    EXPECT_EQ(command.Runs(), 1);
    loop.Stop();
    loop.InvokeAsync(&command, false);
    ASSERT_TRUE(loop.Start(0.5f));
    loop.InvokeSync(&fence, false);
    EXPECT_EQ(command.Runs(), 2);
}

// The loop is never started, so only its destructor can delete the command. The flag lives outside
// the inner scope because it is written during that destruction.
TEST(MessageLoopInvoke, DestroyingTheLoopDeletesOwnedQueuedCommandsUnrun)
{
    std::atomic<bool> deleted{false};
    auto* command = new CCountingCommand(&deleted);
    {
        CMessageLoop loop;
        loop.InvokeAsync(command, true);
    }
    EXPECT_TRUE(deleted.load());
}

// Gives the next thread the identifier that an ended thread had, as the
// system does once identifiers wrap around: true when the callable ran on a
// thread with that identifier. Needs the right to set the last identifier
// handed out.
template <class F> bool RunOnThreadWithId(unsigned id, F&& function)
{
    // Another process or thread may take the identifier between the write and the creation of the
    // thread, so the attempt is repeated.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        {
            std::ofstream lastId("/proc/sys/kernel/ns_last_pid");
            // The kernel continues from the number written here: to get 4242 the file receives
            // 4241, and the next thread or process gets 4242 if it is free.
            lastId << id - 1;
            // The stream buffers the number, so a refusal by the kernel shows only once it is
            // flushed. Closing before the check makes the failure visible.
            lastId.close();
            if (!lastId)
            {
                return false;
            }
        }
        bool ran = false;
        std::thread thread(
            [&]
            {
                // A thread with another identifier ends without calling the function, so the
                // callable runs at most once in all attempts.
                if (CurrentThreadId() == id)
                {
                    function();
                    ran = true;
                }
            });
        thread.join();
        if (ran)
        {
            return true;
        }
    }
    return false;
}

// A loop that compared only the identifier of its ended thread would take the new thread for its
// own and run the command inline.
TEST(MessageLoopThread, AThreadThatReusesTheIdOfAnEndedLoopThreadIsNotTheLoops)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    std::atomic<unsigned> loopThread{0};
    CFunctionCommand ask([&] { loopThread = CurrentThreadId(); });
    ASSERT_TRUE(loop.InvokeSync(&ask, false));
    loop.Stop();

    // Both start at the failing value, so only answers written by the callable can pass. Plain
    // variables suffice because RunOnThreadWithId joins its thread before it returns.
    bool current = true;
    bool ranInline = true;
    const bool reused = RunOnThreadWithId(loopThread.load(),
                                          [&]
                                          {
                                              current = loop.IsCurrentThread();
                                              CCountingCommand command;
                                              ranInline = loop.InvokeSync(&command, false);
                                          });
    if (!reused)
    {
        GTEST_SKIP() << "the system did not hand out the ended thread's identifier again";
    }
    EXPECT_FALSE(current);
    EXPECT_FALSE(ranInline) << "refused: the loop does not run";
}

// The loop's thread ends after the command that destroyed the loop; the test
// joins it by identifier, so that a late touch of the freed loop shows under
// AddressSanitizer. Queued commands are deleted, and the thread object's
// resources freed, with nothing left behind.
TEST(MessageLoopThread, ACommandOrTimerMayDestroyTheLoop)
{
    for (const bool fromTimer : {false, true})
    {
        // Allocated with new because the command deletes the loop from the loop's own thread.
        auto* loop = new CMessageLoop;
        ASSERT_TRUE(loop->Start(-1.0f));
        std::atomic<unsigned> loopThread{0};
        CEvent destroyed(false);
        CFunctionCommand destroy(
            [&]
            {
                loopThread = CurrentThreadId();
                delete loop;
                destroyed.Set();
            });
        // Its period of a second is meant to outlast the loop, so this timer is still pending at
        // the destruction and its command must not run.
        CCountingCommand timer;
        loop->StartTimer(1000, &timer);
        std::atomic<bool> queuedDeleted{false};
        if (fromTimer)
        {
            loop->StartTimer(1, &destroy);
            loop->InvokeAsync(new CCountingCommand(&queuedDeleted), true);
        }
        else
        {
            // Holding the loop makes sure that the counting command is already queued behind
            // destroy, and so still waiting when the loop is deleted.
            CBlocker blocker(*loop);
            loop->InvokeAsync(&destroy, false);
            loop->InvokeAsync(new CCountingCommand(&queuedDeleted), true);
            blocker.Release();
        }
        ASSERT_TRUE(destroyed.Wait(120000)) << fromTimer;
        WaitForThread(loopThread.load());
        EXPECT_TRUE(queuedDeleted.load()) << fromTimer;
        EXPECT_EQ(timer.Runs(), 0) << fromTimer;
    }
}

// The ownership flag applies even when no timer holds the command, and a null command is accepted.
TEST(MessageLoopTimers, StopTimerWithoutATimerStillDeletesTheCommand)
{
    CMessageLoop loop;
    std::atomic<bool> deleted{false};
    loop.StopTimer(new CCountingCommand(&deleted), true);
    EXPECT_TRUE(deleted.load());
    loop.StopTimer(nullptr, true);
}

// The tick lasts 20 ms so that StopTimer arrives in the middle of it. Had the call returned early,
// running could still be true, or the tick could find stopReturned already set. The wait also
// matters to owners, who may destroy the command once StopTimer is back.
TEST(MessageLoopTimers, StoppingATimerFromAnotherThreadWaitsForItsRun)
{
    CMessageLoopThread loop;
    CEvent entered(false);
    std::atomic<bool> running{false};
    std::atomic<bool> stoppedDuringRun{false};
    std::atomic<bool> stopReturned{false};
    CFunctionCommand tick(
        [&]
        {
            running = true;
            entered.Set();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stoppedDuringRun = stopReturned.load();
            running = false;
        });
    loop.StartTimer(1, &tick);
    entered.Wait(-1);
    loop.StopTimer(&tick, false);
    stopReturned = true;
    EXPECT_FALSE(running.load());
    EXPECT_FALSE(stoppedDuringRun.load());
}

// Waiting for the current run to end, as a stop from another thread does, would deadlock here, so
// the call has to return while the command is still running.
TEST(MessageLoopTimers, ATimerCommandMayStopItsOwnTimer)
{
    CMessageLoopThread loop;
    std::atomic<int> runs{0};
    CEvent ran(false);
    CFunctionCommand* self = nullptr;
    CFunctionCommand tick(
        [&]
        {
            ++runs;
            loop.StopTimer(self, false);
            ran.Set();
        });
    // Set before the timer starts; the lambda holds self by reference and reads the pointer only
    // when it runs.
    self = &tick;
    loop.StartTimer(1, &tick);
    ran.Wait(-1);
    // The event is set inside the tick, so the fence is needed to know that the tick has returned
    // to the loop.
    CCountingCommand fence;
    loop.InvokeSync(&fence, false);
    // This spans several periods of the 1 ms timer: if it were still armed it would fire again and
    // push runs above 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    loop.InvokeSync(&fence, false);
    EXPECT_EQ(runs.load(), 1);
}

TEST(MessageLoopTimers, TimersFireRepeatedlyInRealTime)
{
    CMessageLoopThread loop;
    std::atomic<int> fast{0};
    std::atomic<int> slow{0};
    std::atomic<bool> onLoop{true};
    CFunctionCommand fastTick(
        [&]
        {
            ++fast;
            if (!loop.IsCurrentThread())
            {
                // The flag is never set back, so a single tick on a wrong thread fails the test.
                onLoop = false;
            }
        });
    CFunctionCommand slowTick([&] { ++slow; });
    const auto start = std::chrono::steady_clock::now();
    loop.StartTimer(10, &fastTick);
    loop.StartTimer(25, &slowTick);
    // A watchdog far above any machine's pace; a busy machine only delays
    // the ticks.
    const auto watchdog = start + std::chrono::seconds(120);
    while ((fast.load() < 5 || slow.load() < 2) && std::chrono::steady_clock::now() < watchdog)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With a period of 10 ms the fifth tick is due at 50 ms, which leaves the limit below a margin
    // of 10 ms.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The commands are declared after the loop and are destroyed before it, so their timers must
    // be stopped first.
    loop.StopTimer(&fastTick, false);
    loop.StopTimer(&slowTick, false);
    EXPECT_GE(fast.load(), 5);
    EXPECT_GE(slow.load(), 2);
    // Neither timer ticks before its period has passed: five ticks of the
    // fast one take at least its first five periods, less a margin.
    EXPECT_GE(elapsed, std::chrono::milliseconds(40));
    EXPECT_TRUE(onLoop.load());
}
} // namespace
} // namespace Orvik::System

/*
 * Runs audio blocks through whole plugin internals and checks what reaches the filter, the outputs
 * and the host. Values travel from the adapters or the input properties to the filter at a block,
 * and the filter's outputs travel back after it or through a watchdog timer. Parameter edits
 * raised during processing go to the host later, from the message loop or the editor's idle call.
 * Since the audio side must neither wait nor allocate, several tests hold locks on other threads
 * or count allocations around Block. A harness must be prepared before its first block.
 */
#include "plugin/tests/PluginHarness.h"

#include "datamodel/proxies/CConstCaptureParamTimerProxy.h"
#include "datamodel/tests/NotificationCounter.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using namespace Orvik::Audio::Plugin::Testing;
using DataModel::Testing::NotificationCounter;
using TestSupport::CAllocationCounter;

// Holds a lock on a thread of its own until released.
class CLockHolder
{
public:
    // Returns only once the new thread has the lock, so a test can rely on the lock being busy
    // from the next statement on. A thread of its own is needed because a lock held by the test
    // thread itself might be entered again by the block it runs.
    explicit CLockHolder(Core::ILock& lock)
        : m_thread(
              [this, &lock]
              {
                  lock.Lock();
                  {
                      std::unique_lock guard(m_mutex);
                      m_held = true;
                      m_changed.notify_all();
                      // Waiting gives up m_mutex, so the constructor and Release can get in, while
                      // the lock under test stays held.
                      m_changed.wait(guard, [this] { return m_release; });
                  }
                  lock.Unlock();
              })
    {
        std::unique_lock guard(m_mutex);
        m_changed.wait(guard, [this] { return m_held; });
    }
    // The thread's function keeps a pointer to this object, so the object must stay where it is.
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;
    ~CLockHolder() { Release(); }

    void Release()
    {
        {
            std::lock_guard guard(m_mutex);
            m_release = true;
        }
        // The flag is set under the mutex before this call, so the holder either sees it in its
        // predicate or is already waiting and gets woken.
        m_changed.notify_all();
        // After an explicit Release the destructor comes here again and finds nothing to join.
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_release = false;
    // Declared last because the thread starts in the initializer list and uses the mutex, the
    // condition variable and the flags at once. They must be constructed before it.
    std::thread m_thread;
};

// Waits up to a generous limit for a condition that another thread makes
// true, running blocks meanwhile.
template <class Condition> bool RunBlocksUntil(CPluginHarness& harness, Condition condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition())
    {
        // Giving up returns false, so a condition that never comes true fails the test instead of
        // hanging it.
        if (std::chrono::steady_clock::now() > limit)
        {
            return false;
        }
        // Blocks must go on during the wait, since gestures advance with the audio processing as
        // well as with the loop thread.
        harness.Block(64);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(InternalsPreparation, EveryInputIsSentFlaggedAfterPreparation)
{
    CPluginHarness harness;
    harness.Prepare(44100.0);
    harness.Block(64);
    harness.Prepare(96000.0);
    // The filter's two parameters, then one each for its single string, curve, surface and custom
    // property. The block before the second Prepare had already delivered them, so the flags come
    // from the new preparation.
    const std::vector<int> everyInput{2, 1, 1, 1, 1};
    EXPECT_EQ(harness.filter->flagged, everyInput);
    // The custom property was rebuilt for the new rate before it was sent.
    EXPECT_EQ(harness.filter->receivedRate, 96000.0);
}

TEST(InternalsPreparation, ASharedCustomPropertyValueIsReplacedNotChanged)
{
    CPluginHarness harness;
    harness.Prepare(44100.0);
    auto& property = harness.internals->GetInputCustomProperties()[0];
    auto* const shared = property.GetItem();
    // The extra reference makes the value shared. Preparing for 48000 must then put a new object
    // into the property, and the old one keeps its 44100 for whoever still reads it.
    shared->AddRef();
    harness.Prepare(48000.0);
    const auto& before = dynamic_cast<const CRatedValue&>(shared->Get());
    EXPECT_EQ(before.rate, 44100.0);
    const auto& now = dynamic_cast<const CRatedValue&>(property.GetValue());
    EXPECT_EQ(now.rate, 48000.0);
    EXPECT_EQ(now.blockSize, CPluginHarness::kMaxBlock);
    // Balances the AddRef above. The reference before must not be used after this.
    shared->Release();
}

TEST(InternalsPreparation, TheBypassHasRoomForTheLargestExpectedLatency)
{
    CPluginHarness harness;
    harness.Prepare(48000.0);
    harness.Block(256);
    // A latency that grows on the audio thread, up to the half second the
    // internals reserve, is absorbed without allocating.
    harness.filter->SetLatencySamples(24000);
    // At 48 kHz half a second is 24000 samples, so this latency uses the reserve to its end. The
    // change itself is made outside the counted part, and only the blocks that react to it are
    // measured.
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            harness.Block(256);
            harness.Block(256);
        });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(harness.internals->GetBypassManager().GetLatency(), 24000);
}

TEST(InternalsBlocks, SlopeMetadataLimitsThePerSampleSteps)
{
    CPluginHarness harness;
    harness.Prepare(50000.0, 100);
    harness.Block(100);
    // "max_slope" 100/s at 50 kHz: 0.002 per sample; "Free" has no limit.
    harness.adapters->operator[](1).SetValue(10.0);
    harness.adapters->operator[](2).SetValue(10.0);
    harness.Block(100);
    // The filter's arrays start at the first parameter after the bypass, so adapter 1 is index 0
    // here. Over 100 samples Level climbs 100 * 0.002 = 0.2, while Free covers its whole way of 10
    // in one block at 0.1 per sample.
    EXPECT_DOUBLE_EQ(harness.filter->increments[0], 0.002);
    EXPECT_DOUBLE_EQ(harness.filter->params[0], 0.2);
    EXPECT_DOUBLE_EQ(harness.filter->increments[1], 0.1);
    EXPECT_DOUBLE_EQ(harness.filter->params[1], 10.0);
    // 100 ms of blocks in all bring it to the host value.
    for (int block = 1; block < 50; ++block)
    {
        harness.Block(100);
    }
    EXPECT_NEAR(harness.filter->params[0], 10.0, 1e-9);
    // "min_slope" -50/s: the fall is limited to 0.001 per sample.
    harness.adapters->operator[](1).SetValue(0.0);
    harness.Block(100);
    EXPECT_DOUBLE_EQ(harness.filter->increments[0], -0.001);
    // One block falls by 100 * 0.001 = 0.1, from 10 to 9.9.
    EXPECT_NEAR(harness.filter->params[0], 9.9, 1e-9);
}

TEST(InternalsBlocks, ABusyParameterLockDeliversTheLatestValueOneBlockLater)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    harness.Block(64);
    const int callsBefore = harness.filter->inputCalls;
    auto& name = harness.internals->GetInputStrings()[0];
    {
        CLockHolder busy(name);
        harness.adapters->operator[](2).SetValue(3.0);
        harness.adapters->operator[](2).SetValue(5.0);
        // SetValue waits for the busy lock, so it needs a thread of its own: on the test thread it
        // would block before Release is reached.
        std::thread writer(
            [&]
            {
                name.SetValue("second");
                name.SetValue("third");
            });
        // Must come before the join, because the writer cannot finish while the lock is held.
        busy.Release();
        writer.join();
    }
    // Both writes were made while the lock was held by another thread; the
    // writer thread waited, the audio side did not.
    {
        CLockHolder busy(name);
        harness.Block(64);
        // Only the string is locked, but the parameter stays behind as well: the inputs go to the
        // filter in one call or not at all.
        EXPECT_EQ(harness.filter->inputCalls, callsBefore);
        EXPECT_EQ(harness.filter->params[1], 0.0);
    }
    harness.Block(64);
    // The skipped block lost nothing. The filter gets the last values written, 5.0 and "third",
    // and never sees 3.0 or "second".
    EXPECT_EQ(harness.filter->params[1], 5.0);
    EXPECT_STREQ(harness.filter->receivedString, "third");
}

TEST(InternalsBlocks, TheAudioThreadOnlyTriesTheLocksOtherThreadsHold)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    harness.Block(64);
    NotificationCounter status(harness.internals->GetOutputStrings()[0].GetValueChangedEvent());
    const int locks = harness.filter->stateLocks.load();
    {
        // The holders let go only at the end of this scope. If the block waited for one of these
        // locks, the test would hang here.
        CLockHolder params(harness.internals->GetParamLock());
        CLockHolder values(harness.internals->GetOutputStrings()[0]);
        CLockHolder state(harness.internals->GetOutputsLock());
        harness.adapters->operator[](2).SetValue(7.0);
        harness.Block(64);
        // Nothing waited: the block ran, and what needed a lock was skipped.
        EXPECT_EQ(harness.filter->params[1], 0.0);
        EXPECT_EQ(status.count, 0);
        EXPECT_EQ(harness.filter->stateLocks.load(), locks);
    }
    // With the locks free again, one ordinary block makes up for the skipped one: the parameter
    // arrives and the output string notifies once.
    harness.Block(64);
    EXPECT_EQ(harness.filter->params[1], 7.0);
    EXPECT_EQ(status.count, 1);
}

TEST(InternalsOutputs, OutputsRefreshAfterBlocksAndThroughTheWatchdog)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    NotificationCounter status(harness.internals->GetOutputStrings()[0].GetValueChangedEvent());
    harness.Block(64);
    harness.Block(64);
    // One notification for each block, without a timer tick.
    EXPECT_EQ(status.count, 2);
    // The GUI reads the private outputs through its connections.
    auto* privates = harness.internals->GetGUIConnections().GetPrivateOutputParams();
    ASSERT_NE(privates, nullptr);
    ASSERT_EQ(privates->GetCount(), harness.filter->GetPrivateOutputParamsInfo().GetCount());
    EXPECT_EQ(privates->GetAt(0)->GetValue(), harness.filter->blocks);
    EXPECT_EQ(harness.AfterUpdates(), 0);

    // The watchdog waits 1.5 s (30 ticks) without blocks, then refreshes
    // the outputs itself at every tick.
    const int locksBefore = harness.filter->stateLocks.load();
    // These ticks only use up the idle time. The count below is still 2, so the refresh starts
    // with the tick after them.
    for (int tick = 0; tick < CAudioPluginInternalsBase::kWatchdogIdleTicks; ++tick)
    {
        harness.timers.Tick();
    }
    EXPECT_EQ(status.count, 2);
    harness.timers.Tick();
    harness.timers.Tick();
    EXPECT_GE(harness.AfterUpdates(), 1);
    EXPECT_GE(status.count, 3);
    EXPECT_GT(harness.filter->stateLocks.load(), locksBefore);

    // A block makes the audio path active again: the watchdog stands back.
    harness.Block(64);
    // Two more ticks must leave this number as it is, since the block has started the idle count
    // again.
    const int updates = harness.AfterUpdates();
    harness.timers.Tick();
    harness.timers.Tick();
    EXPECT_EQ(harness.AfterUpdates(), updates);
}

TEST(InternalsOutputs, ATimerProxyFollowsAnOutputWithoutAllocationsOnTheAudioThread)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    // Separate from the harness's own timers, so the proxy moves only when this test ticks it.
    TestSupport::CManualTimerProvider guiTimers;
    DataModel::Objects::CConstCaptureParamTimerProxy blocks(&harness.internals->GetPrivateOutputParam(0),
                                                            &guiTimers);
    harness.Block(64);
    // The proxy is attached and the first block has run, so set-up costs stay out of the count.
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 20; ++block)
            {
                harness.Block(64);
            }
        });
    EXPECT_EQ(allocations, 0u);
    // The proxy takes over the latest output here, on the GUI side, and not during the blocks.
    guiTimers.Tick();
    EXPECT_EQ(blocks.GetValue(), harness.filter->blocks);
}

TEST(InternalsOutputs, APendingStateResetReachesTheFilterBeforeTheStateIsPublishedAgain)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    harness.Block(64);
    const int locks = harness.filter->stateLocks.load();
    harness.internals->MarkStateResetPending();
    // While the reset is pending, publishing would show the state from before it. The call
    // therefore leaves the filter's state alone, and its lock count does not move.
    harness.internals->PublishOutputsLocked();
    EXPECT_EQ(harness.filter->stateLocks.load(), locks);
    harness.Block(64);
    EXPECT_EQ(harness.filter->stateResets, 1);
    // The block resets the filter first and then publishes once, hence exactly one more lock.
    EXPECT_EQ(harness.filter->stateLocks.load(), locks + 1);
}

TEST(InternalsGestures, AGestureRaisedOnTheAudioThreadReachesTheHostFromTheLoopThread)
{
    CPluginHarness harness(false);
    CFakeHostAdapter& level = (*harness.adapters)[1];
    level.loop = harness.internals->GetMessageLoopThread();
    harness.Prepare(48000.0, 64);
    harness.Block(64);

    std::size_t allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        // Raising the edit is counted together with the block, because both happen on the audio
        // thread.
        allocations += CAllocationCounter::CountDuring(
            [&]
            {
                harness.internals->RaiseParameterEdit(1, 0.01 * block);
                harness.Block(64);
            });
    }
    EXPECT_EQ(allocations, 0u);
    // The same expression gives the same double, so the exact comparison holds. Values in between
    // may be skipped on the way to the host; only the last one has to arrive.
    ASSERT_TRUE(RunBlocksUntil(harness, [&] { return level.value.load() == 0.01 * 199; }));
    EXPECT_TRUE(level.onLoopThread.load());
    // All 200 edits belong to a single gesture, since they follow each other before the countdown
    // ends.
    EXPECT_EQ(level.begins.load(), 1);
    // Without new edits the gesture ends once the countdown has run out.
    ASSERT_TRUE(RunBlocksUntil(harness, [&] { return level.ends.load() == 1; }));
    EXPECT_FALSE(level.IsCaptured());
    EXPECT_EQ(harness.filter->params[0], 0.01 * 199);
}

TEST(InternalsGestures, AnOpenEditorDeliversGesturesFromItsIdleCall)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    CHostThreadInvoker& invoker = harness.internals->GetThreadInvoker();
    // From here on this thread stands for the editor's thread, and host calls wait in its queue.
    invoker.RegisterDrain();
    harness.internals->RaiseParameterEdit(2, 4.0);
    harness.Block(64);
    harness.timers.Tick();
    // The timer tick has only queued the gesture. The adapter is first touched by the idle call
    // below, which drains the queue.
    EXPECT_EQ((*harness.adapters)[2].sets.load(), 0);
    harness.internals->GUITimerTick();
    EXPECT_EQ((*harness.adapters)[2].value.load(), 4.0);
    EXPECT_EQ((*harness.adapters)[2].begins.load(), 1);
    invoker.UnregisterDrain();
}

// A learned controller's setting may reach beyond the parameter's range; the
// audio thread reads the raised value before any adapter sees it.
TEST(InternalsGestures, ARaisedValueIsFiniteAndWithinTheParametersRange)
{
    CPluginHarness harness;
    harness.Prepare(48000.0, 64);
    harness.Block(64);
    // Free ranges over [0, 10], so 1e9 becomes 10 and -3 becomes 0. NaN passes no range comparison
    // and has to be caught separately; it ends at 0. 4.5 is left as it is.
    const std::pair<double, double> cases[] = {
        {1e9, 10.0}, {-3.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {4.5, 4.5}};
    for (const auto& [raised, expected] : cases)
    {
        // Starting every case from 7.0 makes sure the result is its own. Without this, NaN would
        // find the 0 left by the case before it.
        harness.internals->RaiseParameterEdit(2, 7.0);
        harness.Block(64);
        harness.internals->RaiseParameterEdit(2, raised);
        harness.Block(64);
        EXPECT_EQ(harness.filter->params[1], expected) << raised;
    }
}

TEST(InternalsDisplay, SeveralDisplayChangesAreTakenOnce)
{
    CPluginHarness harness;
    // Taking the mark also clears it, so two marks before one take still count as one change.
    EXPECT_FALSE(harness.internals->TakeDisplayChanged());
    harness.internals->MarkDisplayChanged();
    harness.internals->MarkDisplayChanged();
    EXPECT_TRUE(harness.internals->TakeDisplayChanged());
    EXPECT_FALSE(harness.internals->TakeDisplayChanged());
}
} // namespace

/*
 * Sends a source's value to a target as a glide over time, moved on by timer ticks and measured by
 * a clock the tests set themselves. A source change only starts the glide; TickAfter advances the
 * clock and fires the tick that writes the next step. If the source's gesture ends during a glide,
 * the target's end is held back until the glide finishes or is cut short. The tests therefore
 * watch three things together: the target's value, its write count and its capture state.
 */
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include "testsupport/CAllocationCounter.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;

// A time link on a hand-ticked timer and a clock in microseconds.
struct TimeLinkTest : testing::Test, Orvik::DataModel::Testing::CManualTime
{
    // Both ends start at 0, so enabling a link has no distance to cover and the first write to the
    // source starts the glide.
    CCountedParam source{0, 1, 0};
    CCountedParam target{0, 1, 0};
};

TEST_F(TimeLinkTest, GlidesAndEndsAtTheFirstTickAtOrAfterTheDuration)
{
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    source->SetValue(1);
    EXPECT_EQ(target->GetValue(), 0) << "the first step waits for a tick";
    std::vector<double> values;
    // These steps add up to 249 ms, one short of the default duration of 250 ms.
    for (int ms : {50, 50, 50, 50, 49})
    {
        TickAfter(ms);
        values.push_back(target->GetValue());
    }
    EXPECT_LT(values.back(), 1.0) << "249 ms";
    for (std::size_t i = 1; i < values.size(); ++i)
    {
        EXPECT_GT(values[i], values[i - 1]);
    }
    TickAfter(1);
    EXPECT_EQ(target->GetValue(), 1.0);
    EXPECT_FALSE(link.IsAnimating());
    const int writes = target.Writes();
    TickAfter(50);
    EXPECT_EQ(target.Writes(), writes) << "idle ticks write nothing";
}

TEST_F(TimeLinkTest, LateTicksDoNotLengthenTheGlide)
{
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    source->SetValue(1);
    // One tick at 400 ms is past the end, so the target jumps to 1 in a single write: progress
    // follows the clock, not the number of ticks.
    TickAfter(400);
    EXPECT_EQ(target->GetValue(), 1.0);
    EXPECT_EQ(target.Writes(), 1);
}

TEST_F(TimeLinkTest, ZeroOrNegativeDurationCopiesAtOnce)
{
    for (int duration : {0, -5})
    {
        CCountedParam to(0, 1, 0);
        CCaptureParamTimeLink link(timers, source.get(), to.get(), clock);
        link.SetDuration(duration);
        link.SetEnabled(true);
        // The source outlives each pass, so a value it does not already hold is chosen: 0.5 in the
        // first pass and 0.25 in the second.
        source->SetValue(source->GetValue() == 0.5 ? 0.25 : 0.5);
        EXPECT_EQ(to->GetValue(), source->GetValue()) << duration;
    }
}

TEST_F(TimeLinkTest, DurationChanges)
{
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    source->SetValue(1);
    TickAfter(50);
    link.SetDuration(0);
    EXPECT_EQ(target->GetValue(), 1.0) << "a running glide completes";
    link.SetDuration(250);
    source->SetValue(0.5);
    // No tick has come since the duration went back to 250 ms, so the target still holds 1; an
    // immediate copy would have made it 0.5.
    EXPECT_EQ(target->GetValue(), 1.0);
}

TEST_F(TimeLinkTest, RefreshTimeRestartsTheTimer)
{
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    const std::size_t calls = timers.Log().size();
    // The timer already runs at 50 ms, so asking for the same interval makes no call to the
    // provider.
    link.SetRefreshTime(50);
    EXPECT_EQ(timers.Log().size(), calls);
    link.SetRefreshTime(20);
    EXPECT_EQ(link.GetRefreshTime(), 20);
    // A new interval costs two calls, stopping the timer and starting it again; the last entry is
    // the start at 20 ms.
    ASSERT_EQ(timers.Log().size(), calls + 2);
    EXPECT_EQ(timers.Log().back(), (Orvik::TestSupport::CManualTimerProvider::CCall{true, 20}));
}

TEST_F(TimeLinkTest, GestureEndWaitsForTheGlide)
{
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    source->BeginCapture();
    source->SetValue(1);
    source->EndCapture();
    EXPECT_TRUE(target->IsCaptured()) << "held back";
    // The target is still captured from the first gesture, so this begin is not passed on as a
    // second one.
    source->BeginCapture();
    TickAfter(100);
    TickAfter(200);
    EXPECT_EQ(target->GetValue(), 1.0);
    // The held-back end goes out when the glide finishes at 300 ms, although the source is in its
    // second gesture by then. The end of that gesture adds nothing, so begins and ends stay
    // balanced at one each.
    EXPECT_FALSE(target->IsCaptured());
    source->EndCapture();
    EXPECT_EQ(target.Begins(), 1);
    EXPECT_EQ(target.Ends(), 1);
}

TEST_F(TimeLinkTest, NoDistanceDeliversThePendingEndAtOnce)
{
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    source->BeginCapture();
    source->SetValue(1);
    source->EndCapture();
    TickAfter(50);
    // Source and target are now equal, so the glide has nowhere to go and no further tick would
    // bring the end.
    source->SetValue(target->GetValue());
    EXPECT_FALSE(target->IsCaptured());
}

TEST_F(TimeLinkTest, UnreachableEndValueStillEndsTheGesture)
{
    // The glide aims at 1 but the target clamps at 0.5. Its end must depend on elapsed time,
    // because waiting for the target to equal 1 would leave the gesture open for good.
    target->GetWritableInfo().SetMax(0.5);
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    source->BeginCapture();
    source->SetValue(1);
    source->EndCapture();
    TickAfter(100);
    TickAfter(200);
    EXPECT_EQ(target->GetValue(), 0.5);
    EXPECT_FALSE(link.IsAnimating());
    EXPECT_FALSE(target->IsCaptured());
}

TEST_F(TimeLinkTest, PendingEndIsDeliveredWhenTheTargetGoes)
{
    enum class Action
    {
        Retarget,
        Disconnect,
        Disable,
        Destroy
    };
    for (Action action : {Action::Retarget, Action::Disconnect, Action::Disable, Action::Destroy})
    {
        CCountedParam from(0, 1, 0);
        CCountedParam to(0, 1, 0);
        CCountedParam other(0, 1, 0);
        // Held by pointer so that the Destroy case can end the link while both parameters are
        // still alive.
        auto link = std::make_unique<CCaptureParamTimeLink>(timers, from.get(), to.get(), clock);
        link->SetEnabled(true);
        from->BeginCapture();
        from->SetValue(1);
        from->EndCapture();
        TickAfter(50);
        ASSERT_TRUE(to->IsCaptured());
        switch (action)
        {
        case Action::Retarget:
            link->SetTarget(other.get());
            EXPECT_FALSE(other->IsCaptured()) << "the source's gesture is over";
            break;
        case Action::Disconnect:
            link->Disconnect();
            break;
        case Action::Disable:
            link->SetEnabled(false);
            break;
        case Action::Destroy:
            link.reset();
            EXPECT_EQ(timers.TimerCount(), 0u);
            break;
        }
        EXPECT_FALSE(to->IsCaptured()) << static_cast<int>(action);
        EXPECT_EQ(to.Ends(), 1) << static_cast<int>(action);
        // Time runs past the old glide's end in each case, including the one where the link no
        // longer exists and must have left no timer behind.
        TickAfter(300);
    }
}
TEST_F(TimeLinkTest, GlideStepsAllocateNothing)
{
    using Orvik::TestSupport::CAllocationCounter;
    CCaptureParamTimeLink link(timers, source.get(), target.get(), clock);
    link.SetEnabled(true);
    const auto fiveTicks = [&]
    {
        for (int i = 0; i < 5; ++i)
        {
            TickAfter(50);
        }
    };
    // The hand-ticked provider may allocate on its own, so five idle ticks give the baseline that
    // the gliding run must match.
    const std::size_t idle = CAllocationCounter::CountDuring(fiveTicks);
    const std::size_t gliding = CAllocationCounter::CountDuring(
        [&]
        {
            // Inside the measured part, so starting the glide is counted along with its five
            // steps, which cover the full 250 ms.
            source->SetValue(1);
            fiveTicks();
        });
    EXPECT_EQ(target->GetValue(), 1.0);
    EXPECT_EQ(gliding, idle) << "the hand-ticked provider's own allocations aside";
}
} // namespace

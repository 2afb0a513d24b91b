/*
 * Drives an animated parameter through glides toward its target, with timer ticks and clock moved
 * by hand so that elapsed milliseconds are exact. A value set on the animation is held there at
 * once, while the target follows in steps as TickAfter advances time. Changes made to the target
 * from outside travel the other way and end a running glide. Capture gestures pass to the target
 * too, but their end waits for the last step.
 */
#include "datamodel/links/CCaptureParamAnimation.h"
#include "datamodel/objects/ParamValueType.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::NotificationCounter;

struct AnimationTest : testing::Test, Orvik::DataModel::Testing::CManualTime
{
    // The arguments are minimum, maximum and start value; the wrapper also counts writes, gesture
    // begins and gesture ends.
    CCountedParam target{0, 1, 0};
};

TEST_F(AnimationTest, TheTargetGlidesAndNothingComesBack)
{
    CCaptureParamAnimation animation(timers, target.get(), clock);
    NotificationCounter changed(animation.GetValueChangedEvent());
    animation.SetValue(1);
    EXPECT_EQ(animation.GetValue(), 1);
    EXPECT_EQ(target->GetValue(), 0);
    TickAfter(100);
    // Only strict bounds are checked midway, so the shape of the curve is left open; the full 250
    // ms (100 + 150) must land exactly on 1.
    EXPECT_GT(target->GetValue(), 0);
    EXPECT_LT(target->GetValue(), 1);
    TickAfter(150);
    EXPECT_EQ(target->GetValue(), 1);
    EXPECT_EQ(changed.count, 1) << "the glide's steps are not copied back";
    EXPECT_EQ(animation.GetValue(), 1);
}

TEST_F(AnimationTest, SameValueOrNaNChangesNothing)
{
    CCaptureParamAnimation animation(timers, target.get(), clock);
    NotificationCounter changed(animation.GetValueChangedEvent());
    animation.SetValue(0);
    // NaN compares unequal even to itself, so a plain "differs from the held value" check would
    // let it start a glide.
    animation.SetValue(std::numeric_limits<double>::quiet_NaN());
    TickAfter(300);
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(target.Writes(), 0);
}

TEST_F(AnimationTest, AnOutsideChangeMidGlideStopsIt)
{
    CCaptureParamAnimation animation(timers, target.get(), clock);
    animation.SetValue(1);
    TickAfter(100);
    target->SetValue(0.3);
    EXPECT_EQ(animation.GetValue(), 0.3);
    TickAfter(100);
    TickAfter(100);
    EXPECT_EQ(target->GetValue(), 0.3) << "the glide stopped where the host put the target";
}

TEST_F(AnimationTest, DisabledCopiesAtOnceAndKeepsTheDuration)
{
    CCaptureParamAnimation animation(timers, target.get(), clock);
    NotificationCounter enableChanged(animation.GetEnableChangedEvent());
    animation.SetEnabled(false);
    animation.SetValue(0.5);
    EXPECT_EQ(target->GetValue(), 0.5);
    animation.SetDuration(100);
    animation.SetValue(0.6);
    EXPECT_EQ(target->GetValue(), 0.6) << "the duration waits for enabling";
    animation.SetEnabled(true);
    animation.SetValue(1);
    TickAfter(50);
    // Half of the new 100 ms has passed on the way from 0.6 to 1: 0.6 + 0.4 / 2 = 0.8.
    EXPECT_DOUBLE_EQ(target->GetValue(), 0.8);
    TickAfter(50);
    EXPECT_EQ(target->GetValue(), 1);
    // One notification for disabling and one for enabling; changing the duration adds none.
    EXPECT_EQ(enableChanged.count, 2);
}

TEST_F(AnimationTest, DescriptionCopyAndTypeOverride)
{
    target->GetWritableInfo().SetName("Mix");
    // Starting without a target lets the type override be set before Connect copies the
    // description.
    CCaptureParamAnimation animation(timers, nullptr, clock);
    animation.SetTypeOverride(kParamTypeBoolean);
    animation.Connect(target.get());
    EXPECT_STREQ(animation.GetInfo().GetName(), "Mix");
    EXPECT_EQ(animation.GetInfo().GetType(), kParamTypeBoolean);
    EXPECT_EQ(target->GetInfo().GetType(), kParamTypeReal);
    target->GetWritableInfo().SetMax(2);
    EXPECT_EQ(animation.GetInfo().GetMax(), 2) << "the description follows the target's";
}

TEST_F(AnimationTest, ConnectingASecondTarget)
{
    CCountedParam second(0, 1, 0.4);
    CCaptureParamAnimation animation(timers, target.get(), clock);
    animation.Connect(second.get());
    EXPECT_EQ(animation.GetValue(), 0.4);
    target->SetValue(0.9);
    EXPECT_EQ(animation.GetValue(), 0.4) << "the first target is no longer followed";
    animation.SetValue(0.8);
    TickAfter(300);
    EXPECT_EQ(second->GetValue(), 0.8);
    EXPECT_EQ(target->GetValue(), 0.9);
}

TEST_F(AnimationTest, AGestureEndsAfterTheLastStep)
{
    CCaptureParamAnimation animation(timers, target.get(), clock);
    animation.BeginCapture();
    animation.SetValue(0.5);
    TickAfter(100);
    animation.SetValue(1);
    // The gesture ends while the glide begun by SetValue(1) has run 0 ms. At 100 ms the target is
    // still captured, and at 250 ms the last step releases it.
    animation.EndCapture();
    EXPECT_TRUE(target->IsCaptured());
    TickAfter(100);
    EXPECT_TRUE(target->IsCaptured());
    TickAfter(150);
    EXPECT_EQ(target->GetValue(), 1);
    EXPECT_FALSE(target->IsCaptured());
    EXPECT_EQ(target.Begins(), 1);
    EXPECT_EQ(target.Ends(), 1);
}

TEST_F(AnimationTest, DestroyedMidGlideEndsTheTargetsGesture)
{
    {
        CCaptureParamAnimation animation(timers, target.get(), clock);
        animation.BeginCapture();
        animation.SetValue(1);
        animation.EndCapture();
        TickAfter(50);
        ASSERT_TRUE(target->IsCaptured());
    }
    EXPECT_FALSE(target->IsCaptured());
    EXPECT_EQ(timers.TimerCount(), 0u);
    // The animation is gone but the target lives on, so this write would reach a dead object if a
    // subscription were left behind.
    target->SetValue(0.5);
}
} // namespace

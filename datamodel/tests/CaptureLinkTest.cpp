/*
 * Exercises links that make a target capture object follow a source: parameters with mapping,
 * difference mode and pausing, then strings and curves, which are copied. The tests change the
 * source or a setting of the link and look at the target's value, its gestures and how often it
 * was written. A link does not follow its source until it is enabled, and enabling normally writes
 * the current value at once; difference mode and modify-only are the exceptions tested here.
 */
#include "datamodel/links/CCaptureCurveLink.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/links/CCaptureStringLink.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/ResponseCurves.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::NotificationCounter;

// The response curve that squares its input: 5 in [0, 10] is 0.5 normalised, the curve gives 0.25,
// and a target of [0, 100] gets 25.
constexpr int kSquare = 8;

TEST(CaptureParamLink, MappingTable)
{
    // One row of the mapping table. Sources start at 0, so only their maximum is listed, and the
    // target starts at targetMin.
    struct Case
    {
        const char* name;
        bool normalized;
        bool reversed;
        int curve;
        double sourceMax;
        double targetMin;
        double targetMax;
        double source;
        double expected;
    };
    // Without normalising, reversing mirrors the value in the target's range: 10 + 20 - 13 = 17.
    // With it, the mirror is taken in [0, 1], after the curve: 0.5 becomes 0.25, then 0.75, hence
    // 75. Reversing before the curve would give 25.
    const Case cases[] = {
        {"plain copy", false, false, kResponseCurveLinear, 10, 0, 10, 3, 3},
        {"plain copy clamped by the target", false, false, kResponseCurveLinear, 10, 0, 5, 8, 5},
        {"reversed inside the target range", false, true, kResponseCurveLinear, 10, 0, 10, 3, 7},
        {"reversed inside an offset range", false, true, kResponseCurveLinear, 20, 10, 20, 13, 17},
        {"normalised", true, false, kResponseCurveLinear, 1, 0, 100, 0.25, 25},
        {"normalised and reversed", true, true, kResponseCurveLinear, 1, 0, 100, 0.25, 75},
        {"normalised through the square curve", true, false, kSquare, 10, 0, 100, 5, 25},
        {"normalised, square curve, reversed", true, true, kSquare, 10, 0, 100, 5, 75},
        {"square curve on values", false, false, kSquare, 10, 0, 100, 3, 9},
    };
    for (const Case& c : cases)
    {
        CCountedParam source(0, c.sourceMax, c.source);
        CCountedParam target(c.targetMin, c.targetMax, c.targetMin);
        CCaptureParamLink link(source.get(), target.get());
        link.SetNormalized(c.normalized);
        link.SetReverse(c.reversed);
        link.SetResponseCurve(c.curve);
        // The setters may already write to the target while the link is disabled. Only the value
        // left after enabling, with all settings in place, is compared.
        link.SetEnabled(true);
        EXPECT_NEAR(target->GetValue(), c.expected, 1e-12) << c.name;
    }
}

TEST(CaptureParamLink, DifferenceModeKeepsTheOffsetAndClamps)
{
    CCountedParam source(0, 10, 2);
    CCountedParam target(0, 10, 5);
    CCaptureParamLink link(source.get(), target.get());
    link.SetMode(true);
    link.SetEnabled(true);
    EXPECT_EQ(target->GetValue(), 5) << "enabling in difference mode moves nothing";
    source->SetValue(4);
    EXPECT_EQ(target->GetValue(), 7);
    source->SetValue(10);
    // Each source step is added to the target's current value: 5 + (4 - 2) = 7, then 7 + (10 - 4)
    // = 13, clamped to 10. What the clamp cut off is not remembered, so the next step of -1 gives
    // 9.
    EXPECT_EQ(target->GetValue(), 10) << "13 is clamped to the range";
    source->SetValue(9);
    EXPECT_EQ(target->GetValue(), 9);
}

TEST(CaptureParamLink, WriteCountsAcrossEnablePauseAndResume)
{
    CCountedParam source(0, 10, 1);
    CCountedParam target(0, 10, 0);
    CCaptureParamLink link(source.get(), target.get());
    NotificationCounter enableChanged(link.GetEnableChangedEvent());
    source->SetValue(2);
    EXPECT_EQ(target.Writes(), 0) << "a new link is disabled";

    link.SetEnabled(true);
    // Enabling twice counts once, with one write and one event. That write also brings over the 2
    // set while the link was disabled.
    link.SetEnabled(true);
    EXPECT_EQ(target.Writes(), 1);
    EXPECT_EQ(target->GetValue(), 2);
    EXPECT_EQ(enableChanged.count, 1);

    // Three changes during the pause give no write, and resuming makes up for them with a single
    // one, carrying the last value 5.
    link.SetPaused(true);
    for (double value : {3.0, 4.0, 5.0})
    {
        source->SetValue(value);
    }
    EXPECT_EQ(target.Writes(), 1) << "paused";
    link.SetPaused(false);
    EXPECT_EQ(target.Writes(), 2) << "resuming writes the current value once";
    EXPECT_EQ(target->GetValue(), 5);
    EXPECT_EQ(enableChanged.count, 1) << "resuming fires no enable event";

    source->SetValue(6);
    EXPECT_EQ(target.Writes(), 3);
    link.SetEnabled(false);
    source->SetValue(7);
    EXPECT_EQ(target.Writes(), 3);
    EXPECT_EQ(enableChanged.count, 2);
}

// In this mode resuming does not catch up. The source moved from 2 to 6 unheard, and the next step
// is measured from 6, so 7 adds 1 to the target's 5.
TEST(CaptureParamLink, DifferenceModeIgnoresChangesWhilePaused)
{
    CCountedParam source(0, 10, 2);
    CCountedParam target(0, 10, 5);
    CCaptureParamLink link(source.get(), target.get());
    link.SetMode(true);
    link.SetEnabled(true);
    link.SetPaused(true);
    source->SetValue(3);
    source->SetValue(4);
    source->SetValue(6);
    link.SetPaused(false);
    EXPECT_EQ(target->GetValue(), 5);
    source->SetValue(7);
    EXPECT_EQ(target->GetValue(), 6);
}

TEST(CaptureParamLink, ModifyOnlyWritesOnRealChangesOnly)
{
    CCountedParam source(0, 10, 4);
    CCountedParam target(0, 10, 0);
    CCaptureParamLink link(source.get(), target.get());
    link.SetModifyOnly(true);
    link.SetEnabled(true);
    link.SetReverse(true);
    target->GetWritableInfo().SetMax(20);
    // Enabling, reversing and a new target range would each write in the normal mode. Here they
    // wait for the next source change, which then uses all of them: 0 + 20 - 5 = 15.
    EXPECT_EQ(target.Writes(), 0);
    source->SetValue(5);
    EXPECT_EQ(target->GetValue(), 15) << "reversed within [0, 20]";
}

TEST(CaptureParamLink, SettersReapplyAndTargetDescriptionChangesReapply)
{
    CCountedParam source(0, 10, 3);
    CCountedParam target(0, 10, 0);
    CCaptureParamLink link(source.get(), target.get());
    NotificationCounter reverseChanged(link.GetReverseChangedEvent());
    link.SetReverse(true);
    // Mirrored in [0, 10], 3 becomes 7. Setting the same value again below fires no second event.
    EXPECT_EQ(target->GetValue(), 7) << "a disabled link still re-applies on a setter";
    EXPECT_EQ(reverseChanged.count, 1);
    link.SetReverse(true);
    EXPECT_EQ(reverseChanged.count, 1);

    link.SetEnabled(true);
    target.Reset();
    // A wider target range changes the mirrored value without any move of the source: 20 - 3 = 17.
    // With a maximum of 30 it would be 27, but a paused link holds 17.
    target->GetWritableInfo().SetMax(20);
    EXPECT_EQ(target->GetValue(), 17);
    link.SetPaused(true);
    target->GetWritableInfo().SetMax(30);
    EXPECT_EQ(target->GetValue(), 17) << "paused";
}

TEST(CaptureLink, GesturesFollowTheSource)
{
    CCountedParam source(0, 10, 0);
    CCountedParam target(0, 10, 0);
    CCaptureParamLink link(source.get(), target.get());
    link.SetEnabled(true);
    source->BeginCapture();
    EXPECT_TRUE(target->IsCaptured());
    link.SetEnabled(false);
    EXPECT_FALSE(target->IsCaptured()) << "disabling ends the passed gesture";
    link.SetEnabled(true);
    EXPECT_TRUE(target->IsCaptured()) << "enabling joins the running gesture";
    source->EndCapture();
    EXPECT_FALSE(target->IsCaptured());
    // The source makes one gesture but the target sees two, because disabling the link in the
    // middle splits it.
    EXPECT_EQ(target.Begins(), 2);
    EXPECT_EQ(target.Ends(), 2);
}

TEST(CaptureLink, ForwardingOffPassesOnlyTheEndOfDisabling)
{
    CCountedParam source(0, 10, 0);
    CCountedParam target(0, 10, 0);
    CCaptureParamLink link(source.get(), target.get());
    link.SetCaptureForwarding(false);
    link.SetEnabled(true);
    source->BeginCapture();
    source->EndCapture();
    EXPECT_EQ(target.Begins(), 0);
    EXPECT_EQ(target.Ends(), 0);
    source->BeginCapture();
    // The target is captured by the test itself, as the link passed no begin. Disabling the link
    // while the source is captured ends the target's gesture all the same.
    target->BeginCapture();
    link.SetEnabled(false);
    EXPECT_EQ(target.Ends(), 1);
}

TEST(CaptureLink, ReplacingOrDroppingTheTargetEndsThePassedGesture)
{
    enum class Action
    {
        Retarget,
        Disconnect,
        Destroy
    };
    // Each way of letting go of the target gets fresh objects, with the gesture still running on
    // the source when it happens.
    for (Action action : {Action::Retarget, Action::Disconnect, Action::Destroy})
    {
        CCountedParam source(0, 10, 0);
        CCountedParam first(0, 10, 0);
        CCountedParam second(0, 10, 0);
        auto link = std::make_unique<CCaptureParamLink>(source.get(), first.get());
        link->SetEnabled(true);
        source->BeginCapture();
        ASSERT_TRUE(first->IsCaptured());
        switch (action)
        {
        case Action::Retarget:
            link->SetTarget(second.get());
            EXPECT_TRUE(second->IsCaptured()) << "the new target joins the gesture";
            source->EndCapture();
            EXPECT_FALSE(second->IsCaptured());
            break;
        case Action::Disconnect:
            link->Disconnect();
            break;
        case Action::Destroy:
            link.reset();
            break;
        }
        EXPECT_FALSE(first->IsCaptured()) << static_cast<int>(action);
        EXPECT_EQ(first.Ends(), 1) << static_cast<int>(action);
        // After Retarget the link still follows the source but writes to the second target. In all
        // three cases the first one keeps its 0.
        source->SetValue(5);
        EXPECT_EQ(first->GetValue(), 0) << "no listener stays on the source";
    }
}

TEST(CaptureLink, SetSourceFiresTheEnableEventTwiceWhenEnabled)
{
    CCountedParam first(0, 10, 2);
    CCountedParam second(0, 10, 6);
    CCountedParam target(0, 10, 0);
    CCaptureParamLink link(first.get(), target.get());
    NotificationCounter enableChanged(link.GetEnableChangedEvent());
    link.SetSource(second.get());
    EXPECT_EQ(enableChanged.count, 0);
    link.SetEnabled(true);
    link.SetSource(first.get());
    // One event comes from enabling and two from replacing the source of an enabled link.
    // Replacing it while disabled fired none.
    EXPECT_EQ(enableChanged.count, 3);
    EXPECT_EQ(target->GetValue(), 2);
    second->SetValue(8);
    EXPECT_EQ(target->GetValue(), 2) << "the old source is no longer heard";
}

TEST(CaptureLink, CopyingKinds)
{
    CCaptureString source("one");
    CCaptureString target;
    CCaptureStringLink strings(&source, &target);
    strings.SetEnabled(true);
    EXPECT_EQ(std::string(target.GetValue()), "one");
    source.SetValue("two");
    EXPECT_EQ(std::string(target.GetValue()), "two");

    CCaptureCurve curveSource(new Orvik::Math::CConstantFunction(4.0), true);
    CCaptureCurve curveTarget;
    CCaptureCurveLink curves(&curveSource, &curveTarget);
    curves.SetEnabled(true);
    EXPECT_EQ(curveTarget.GetValue().Evaluate(0.0), 4.0);
    // The function passed in is a temporary that is gone on the next line, so the 5.0 read there
    // comes from what the curves keep themselves.
    curveSource.SetValue(Orvik::Math::CConstantFunction(5.0));
    EXPECT_EQ(curveTarget.GetValue().Evaluate(0.0), 5.0);
}
} // namespace

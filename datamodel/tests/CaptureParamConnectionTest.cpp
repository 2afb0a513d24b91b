/*
 * Links two parameters so that a change or gesture on either end reaches the other, and checks the
 * values that come out on both sides. Enabling lets the first end set the second, except in
 * difference mode, where both keep their values and their distance is held. A change forward goes
 * through curve, reversal and the second end's range; a change backward undoes these steps in
 * reverse order. Everything happens within the call, so no timer or clock is needed.
 */
#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/objects/ResponseCurves.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::NotificationCounter;

// Index of the curve that squares its input: 0.5 becomes 0.25, and its inverse takes 0.81 back to
// 0.9.
constexpr int kSquareCurve = 8;

TEST(CaptureParamConnection, TheConstructorTakesTheSecondEndFirst)
{
    CCountedParam a(0, 10, 3);
    CCountedParam b(0, 10, 7);
    CCaptureParamConnection connection(a.get(), b.get());
    EXPECT_EQ(connection.GetSecondParam(), a.get());
    EXPECT_EQ(connection.GetFirstParam(), b.get());
    connection.SetEnabled(true);
    EXPECT_EQ(a->GetValue(), 7) << "the first end wins at connection time";
}

TEST(CaptureParamConnection, BothWaysWithoutEcho)
{
    CCountedParam first(0, 10, 3);
    CCountedParam second(0, 10, 7);
    CCaptureParamConnection connection(second.get(), first.get());
    connection.SetEnabled(true);
    EXPECT_EQ(second->GetValue(), 3);
    // Enabling has already written to the second end, so the counters are cleared to count only
    // what the next change causes.
    first.Reset();
    second.Reset();
    second->SetValue(6);
    EXPECT_EQ(first->GetValue(), 6);
    EXPECT_EQ(first.Writes(), 1);
    EXPECT_EQ(second.Writes(), 1) << "the first end's change does not come back";
}

TEST(CaptureParamConnection, ConstraintPullsTheChangedEndBack)
{
    for (bool constraint : {false, true})
    {
        // Enabling copies the first end's 0 over either start value, so both starts must lead to
        // the same result.
        for (double secondStart : {0.0, 5.0})
        {
            CCountedParam first(0, 10, 0);
            CCountedParam second(0, 5, secondStart);
            CCaptureParamConnection connection(second.get(), first.get());
            connection.SetConstraint(constraint);
            connection.SetEnabled(true);
            first->SetValue(8);
            EXPECT_EQ(second->GetValue(), 5);
            // The second end stops at its maximum of 5. With the constraint the first end is
            // brought back to 5 as well; without it the ends stay apart at 8 and 5.
            EXPECT_EQ(first->GetValue(), constraint ? 5 : 8) << secondStart;
        }
    }
}

TEST(CaptureParamConnection, NonLinearRoundTripAndPullBack)
{
    CCountedParam first(0, 1, 0);
    CCountedParam second(0, 1, 0);
    CCaptureParamConnection connection(second.get(), first.get());
    connection.SetResponseCurve(kSquareCurve);
    connection.SetEnabled(true);
    first->SetValue(0.5);
    EXPECT_DOUBLE_EQ(second->GetValue(), 0.25);
    second->SetValue(0.81);
    EXPECT_DOUBLE_EQ(first->GetValue(), 0.9) << "the inverse curve maps back";

    connection.SetReverse(true);
    // Switching reversal on recomputes the second end at once from the first: 0.9 squared is 0.81,
    // mirrored in [0, 1] to 0.19.
    EXPECT_DOUBLE_EQ(second->GetValue(), 1.0 - 0.81);
    // Going back, 1 - 0.75 = 0.25 and its square root is 0.5; taking the root first would give
    // about 0.13.
    second->SetValue(0.75);
    EXPECT_DOUBLE_EQ(first->GetValue(), 0.5) << "reversal is undone before the inverse curve";

    CCountedParam wide(0, 10, 0);
    CCountedParam narrow(0, 4, 0);
    CCaptureParamConnection constrained(narrow.get(), wide.get());
    constrained.SetResponseCurve(kSquareCurve);
    constrained.SetConstraint(true);
    constrained.SetEnabled(true);
    // The curve works on the plain value and not on its position within the range, so 3 in [0, 10]
    // becomes 9.
    wide->SetValue(3);
    EXPECT_EQ(narrow->GetValue(), 4) << "9 clamped";
    EXPECT_DOUBLE_EQ(wide->GetValue(), 2.0) << "pulled back to the square root of 4";
}

TEST(CaptureParamConnection, DifferenceAndReversedModes)
{
    CCountedParam first(0, 10, 2);
    CCountedParam second(0, 10, 5);
    CCaptureParamConnection difference(second.get(), first.get());
    difference.SetMode(true);
    difference.SetEnabled(true);
    // The distance 5 - 2 = 3 is fixed here. Afterwards 4 gives 4 + 3 = 7, and 9 on the second end
    // gives 9 - 3 = 6.
    EXPECT_EQ(second->GetValue(), 5);
    first->SetValue(4);
    EXPECT_EQ(second->GetValue(), 7);
    second->SetValue(9);
    EXPECT_EQ(first->GetValue(), 6);
    // The next connection joins the same two parameters, so this one must let go first or both
    // would drive them.
    difference.Disconnect();

    first->SetValue(3);
    CCaptureParamConnection reversed(second.get(), first.get());
    reversed.SetReverse(true);
    reversed.SetEnabled(true);
    // Reversal mirrors within [0, 10]: 3 becomes 7, and 9 coming back becomes 1.
    EXPECT_EQ(second->GetValue(), 7);
    second->SetValue(9);
    EXPECT_EQ(first->GetValue(), 1);
}

TEST(CaptureParamConnection, Gestures)
{
    CCountedParam first(0, 10, 0);
    CCountedParam second(0, 10, 0);
    CCaptureParamConnection connection(second.get(), first.get());
    connection.SetEnabled(true);
    first->BeginCapture();
    EXPECT_TRUE(second->IsCaptured());
    EXPECT_EQ(first.Begins(), 1);
    first->EndCapture();
    EXPECT_FALSE(second->IsCaptured());
    EXPECT_EQ(second.Ends(), 1);

    second->BeginCapture();
    ASSERT_TRUE(first->IsCaptured());
    connection.SetEnabled(false);
    EXPECT_FALSE(first->IsCaptured());
    EXPECT_FALSE(second->IsCaptured()) << "disabling ends the gesture on both ends";
}

TEST(CaptureParamConnection, PauseResumeAndMissingEnds)
{
    CCountedParam first(0, 10, 1);
    CCountedParam second(0, 10, 0);
    CCaptureParamConnection connection(second.get(), first.get());
    connection.SetEnabled(true);
    // Counting starts after enabling, so the two expected notifications come from pausing and
    // resuming.
    NotificationCounter enableChanged(connection.GetEnableChangedEvent());
    connection.SetPaused(true);
    first->SetValue(4);
    EXPECT_EQ(second->GetValue(), 1);
    connection.SetPaused(false);
    EXPECT_EQ(second->GetValue(), 4);
    EXPECT_EQ(enableChanged.count, 2);

    // A missing end leaves the enabled state alone, so setting an end later copies the first end's
    // value without another SetEnabled.
    connection.SetSecondParam(nullptr);
    EXPECT_TRUE(connection.IsEnabled());
    first->SetValue(6);
    EXPECT_EQ(second->GetValue(), 4);
    connection.SetSecondParam(second.get());
    EXPECT_EQ(second->GetValue(), 6);
}
} // namespace

/*
 * Checks parameters whose value is computed: a curve evaluated at an x parameter, and a surface
 * evaluated at x and y. Each test changes an input or a description and then reads the derived
 * value, its description and its events. Missing inputs fall back to the output axis's default.
 * Gestures on the inputs merge into one on the output, and disconnecting stops the reactions.
 */
#include "datamodel/derived/CCaptureCurveValueParam.h"
#include "datamodel/derived/CCaptureSurfaceValueParam.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/tests/LinkTestHelpers.h"

#include "math/FunctionsLibrary.h"
#include "math/SharedFunctions.h"
#include "math/TBinaryFunction.h"
#include "math/TFunction.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CCountedParam;
using Orvik::DataModel::Testing::NotificationCounter;

// A curve of the square function whose Y axis is "Level" in [0, 4], default 2.
struct SquareCurve
{
    // The curve takes ownership of the new function because of the true flag.
    SquareCurve() : capture(new Orvik::Math::TFunction<&Orvik::Math::FunctionsLibrary::Square>(), true)
    {
        capture.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 4, 2, "Level"));
    }
    CCaptureCurve capture;
};

TEST(CaptureCurveValueParam, EvaluatesTheCurveAtX)
{
    SquareCurve curve;
    CCountedParam x(0, 1, 0.3);
    CCaptureCurveValueParam y(&curve.capture, x.get());
    EXPECT_DOUBLE_EQ(y.GetValue(), 0.09);
    EXPECT_STREQ(y.GetInfo().GetName(), "Level");
    NotificationCounter changed(y.GetValueChangedEvent());
    // One input change gives one output change: 0.6 squared is 0.36.
    x->SetValue(0.6);
    EXPECT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(y.GetValue(), 0.36);

    y.SetParam(nullptr);
    EXPECT_EQ(y.GetValue(), 2) << "the Y axis's default";
    // With neither curve nor parameter there is no axis to take a default from, and the value is
    // 0.
    CCaptureCurveValueParam empty;
    EXPECT_EQ(empty.GetValue(), 0);
}

TEST(CaptureCurveValueParam, FollowsTheAxisWithoutAValueEvent)
{
    SquareCurve curve;
    CCountedParam x(0, 1, 0.5);
    CCaptureCurveValueParam y(&curve.capture, x.get());
    NotificationCounter changed(y.GetValueChangedEvent());
    NotificationCounter infoChanged(y.GetInfo().GetEventProvider());
    curve.capture.GetWritableInfo().SetYInfo(CParamInfo(kParamTypeReal, 0, 8, 2, "Level"));
    EXPECT_EQ(y.GetInfo().GetMax(), 8);
    // At least one event is required, as the exact number of description events is left open.
    EXPECT_GE(infoChanged.count, 1);
    EXPECT_EQ(changed.count, 0);
}

TEST(CaptureCurveValueParam, GesturesMergeAndDetachingEndsThem)
{
    SquareCurve curve;
    CCountedParam x(0, 1, 0.5);
    CCaptureCurveValueParam y(&curve.capture, x.get());
    NotificationCounter begun(y.GetBeginCaptureEvent());
    NotificationCounter ended(y.GetEndCaptureEvent());
    x->BeginCapture();
    curve.capture.BeginCapture();
    // The curve is still captured, so the output stays captured. It ends when the last input ends,
    // which gives one begin and one end for two overlapping gestures.
    x->EndCapture();
    EXPECT_TRUE(y.IsCaptured());
    curve.capture.EndCapture();
    EXPECT_FALSE(y.IsCaptured());
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(ended.count, 1);
    x->EndCapture();
    EXPECT_EQ(ended.count, 1) << "an end without a begin";

    x->BeginCapture();
    // x is removed in mid-gesture, so its own end can no longer arrive and the output must end
    // here. The later EndCapture on x then adds nothing.
    y.SetParam(nullptr);
    EXPECT_FALSE(y.IsCaptured());
    EXPECT_EQ(ended.count, 2) << "detaching a captured input ends the gesture";
    x->EndCapture();
    EXPECT_EQ(ended.count, 2);
}

TEST(CaptureSurfaceValueParam, EvaluatesAndDisconnects)
{
    CCaptureSurface surface(new Orvik::Math::TBinaryFunction<&Orvik::Math::FunctionsLibrary::Product>(),
                            true);
    surface.GetWritableInfo().SetZInfo(CParamInfo(kParamTypeReal, 0, 10, 7, "Gain"));
    CCountedParam x(0, 10, 2);
    CCountedParam y(0, 10, 3);
    CCaptureSurfaceValueParam z(&surface, x.get(), nullptr);
    EXPECT_EQ(z.GetValue(), 7) << "y missing: the Z axis's default";
    z.SetParamY(y.get());
    // Both inputs are present now, so the product 2 * 3 replaces the default 7.
    EXPECT_EQ(z.GetValue(), 6);

    // The counters are attached before Disconnect, so they would also catch an event fired by
    // disconnecting itself.
    NotificationCounter changed(z.GetValueChangedEvent());
    NotificationCounter infoChanged(z.GetInfo().GetEventProvider());
    z.Disconnect();
    // From here every kind of input changes once: both parameters, the function, the axis and a
    // gesture. None may reach the disconnected output.
    x->SetValue(4);
    y->SetValue(5);
    surface.SetValue(Orvik::Math::GetMaxBinaryFunction());
    surface.GetWritableInfo().SetZInfo(CParamInfo(kParamTypeReal, 0, 20, 9, "Gain"));
    x->BeginCapture();
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(infoChanged.count, 0);
    EXPECT_FALSE(z.IsCaptured());
}
} // namespace

/*
 * Checks the entries that parameter, viewer and graph widgets put into a skin model, by publishing
 * test widgets and then reading and writing them through the model's dictionary. An entry's name
 * joins the element's id, a dot, an optional prefix and the entry's own name, so id "k" with
 * prefix "x_" gives "k.x_value". Names are referred to before the publishing call, because an
 * unreferenced entry is left out. The checks run both ways: descriptions and texts as the model
 * sees them, and the widget's fields after a write through the entry.
 */
#include "skin/wrappers/GraphWidgetEntries.h"
#include "skin/wrappers/ParamWidgetEntries.h"

#include "skin/wrappers/tests/PublisherTestSupport.h"
#include "skin/wrappers/tests/WidgetTestObjects.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"

#include <limits>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

// Publishes for one element with id "k", so the expected names start with "k.".
class ParamWidgetEntriesTest : public PublisherTest
{
protected:
    ParamWidgetEntriesTest() { Set("id", "k"); }
    // The members below are destroyed before the base destructor runs, so its own DestroyModel
    // call would come after them. Ending the model here lets its entries go while config and
    // control still exist.
    void TearDown() override { DestroyModel(); }

    CTestViewerConfig config;
    CTestParamControl control;
};

TEST_F(ParamWidgetEntriesTest, OnlyTheReferencedValueExists)
{
    Refer({"k.value"});
    const CElementContext context = Context();
    // None of the viewer settings is referred to, yet the call succeeds: leaving out an
    // unreferenced entry is no failure. The single object counted below is k.value.
    ASSERT_TRUE(PublishViewerSettings(context, config, ""));
    ASSERT_TRUE(PublishControlValue(context, control, ""));
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_FALSE(Exists("k.zoom"));
}

// The position is a real number from 0 to 1, shown with two decimals.
TEST_F(ParamWidgetEntriesTest, ControlValueIsTheNormalisedPosition)
{
    Refer({"k.value"});
    ASSERT_TRUE(PublishControlValue(Context(), control, ""));
    DataModel::ICaptureParam* value = Param("k.value");
    ExpectDescription(value, {"k.value", "k.value", kParamTypeReal, 0, 1, 0.5, "0.50"});
    value->SetValue(0.25);
    EXPECT_EQ(control.position, 0.25);
    EXPECT_EQ(Text(*value), "0.25");
    // A write above the range ends at its top: 2.0 leaves the position at 1.0.
    value->SetValue(2.0);
    EXPECT_EQ(control.position, 1.0);
    // Capture is shared in both directions: a gesture begun on the control shows on the entry, and
    // ending it through the entry releases the control.
    control.capture.BeginCapture();
    EXPECT_TRUE(value->IsCaptured()) << "the entry follows the control's gestures";
    value->EndCapture();
    EXPECT_FALSE(control.capture.IsCaptured());
    // A disabled control ignores writes, so the entry still reads 1.0 from the write of 2.0 above
    // and not 0.0.
    control.enabled = false;
    value->SetValue(0.0);
    EXPECT_EQ(value->GetValue(), 1.0);
}

TEST_F(ParamWidgetEntriesTest, EveryAxisValueTakesTheAttributesOfValue)
{
    Refer({"k.x_value", "k.y_value"});
    // The attribute is named without the axis prefix, and both x_value and y_value must take it.
    Set("value.name", "Pad");
    const CElementContext context = Context();
    CTestParamControl y;
    ASSERT_TRUE(PublishControlValue(context, control, "x_"));
    ASSERT_TRUE(PublishControlValue(context, y, "y_"));
    EXPECT_STREQ(ConstParam("k.x_value")->GetInfo().GetName(), "Pad");
    EXPECT_STREQ(ConstParam("k.y_value")->GetInfo().GetName(), "Pad");
}

TEST_F(ParamWidgetEntriesTest, ViewerSettingsTable)
{
    Refer({"k.positions_count", "k.zoom", "k.offset"});
    // The two limits are spelled differently: the count takes "positions_count.max", while the
    // zoom takes "max_zoom". They appear as 500 and 10 in the rows below.
    Set("positions_count.max", "500");
    Set("max_zoom", "10");
    Set("offset.name", "Shift");
    ASSERT_TRUE(PublishViewerSettings(Context(), config, ""));
    const ExpectedParam rows[] = {
        {"k.positions_count", "k.positions_count", kParamTypeInteger, 0, 500, 11, "11.00"},
        {"k.zoom", "k.zoom", kParamTypeReal, 1, 10, 2, "2.00"},
        {"k.offset", "Shift", kParamTypeReal, 0, 1, 0.25, "0.25"},
    };
    for (const ExpectedParam& row : rows)
    {
        ExpectDescription(ConstParam(row.entry), row);
    }
    DataModel::ICaptureParam* count = Param("k.positions_count");
    // The double is cut to a whole number, so 7.9 gives 7. 1e12 does not fit an int and ends at
    // the int maximum, not at the described maximum of 500. NaN must leave that same value in
    // place.
    count->SetValue(7.9);
    EXPECT_EQ(config.positionsCount, 7);
    count->SetValue(1e12);
    EXPECT_EQ(config.positionsCount, std::numeric_limits<int>::max());
    count->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(config.positionsCount, std::numeric_limits<int>::max());
    DataModel::ICaptureParam* zoom = Param("k.zoom");
    // A numeric write keeps the lower bound only: 0.5 becomes 1.0, but 20.0 passes the described
    // maximum of 10. The same number written as text is limited to 10.
    zoom->SetValue(0.5);
    EXPECT_EQ(zoom->GetValue(), 1.0);
    zoom->SetValue(20.0);
    EXPECT_EQ(config.zoom, 20.0);
    zoom->SetValueFromText("20");
    EXPECT_EQ(config.zoom, 10.0);
    // The offset's described maximum of 1 does not limit a numeric write either.
    Param("k.offset")->SetValue(1.5);
    EXPECT_EQ(config.offset, 1.5);
}

TEST_F(ParamWidgetEntriesTest, MeterPushedLoopAndPixelRanges)
{
    CTestPushableState state;
    CTestParamButton button;
    CTestScratchPad pad;
    Refer({"k.value", "k.pushed", "k.loop", "k.x_pixel_range", "k.z_pixel_range"});
    const CElementContext context = Context();
    ASSERT_TRUE(PublishMeterValue(context, control));
    ASSERT_TRUE(PublishPushedState(context, state));
    ASSERT_TRUE(PublishLoop(context, button));
    ASSERT_TRUE(PublishPixelRanges(context, pad));
    // A null from Param alone could also mean a missing entry; the ConstParam checks below show
    // that both entries exist and are only closed to writing.
    EXPECT_EQ(Param("k.value"), nullptr);
    EXPECT_EQ(Param("k.pushed"), nullptr) << "read-only for the model";
    ExpectDescription(ConstParam("k.value"), {"k.value", "k.value", kParamTypeReal, 0, 1, 0.5, "0.50"});
    ExpectDescription(ConstParam("k.pushed"), {"k.pushed", "Pushed", kParamTypeBoolean, 0, 1, 0, "up"});
    ExpectDescription(ConstParam("k.loop"), {"k.loop", "Loop", kParamTypeBoolean, 0, 1, 1, "true"});
    ExpectDescription(ConstParam("k.x_pixel_range"),
                      {"k.x_pixel_range", "k.x_pixel_range", kParamTypeInteger, 0, kIntMax, 200, nullptr});
    EXPECT_FALSE(Exists("k.y_pixel_range"));
    // The entry reads the widget at the time of the call, so a changed field shows without a
    // notification.
    state.pushed = true;
    EXPECT_EQ(ConstParam("k.pushed")->GetValue(), 1.0);
    // The x entry is backed by the first element of the ranges.
    Param("k.x_pixel_range")->SetValue(150.0);
    EXPECT_EQ(pad.ranges[0], 150);
    Param("k.loop")->SetValue(0.0);
    EXPECT_FALSE(button.loop);
}

TEST_F(ParamWidgetEntriesTest, EveryEntryIsTriedAfterARefusal)
{
    Refer({"k.positions_count", "k.zoom", "k.offset"});
    // An object already registered under the name makes the publisher's own registration fail. The
    // result is then false, but the zoom and the offset after it must still be published.
    model->RegisterObject("k.positions_count", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(PublishViewerSettings(Context(), config, ""));
    EXPECT_TRUE(Exists("k.zoom"));
    EXPECT_TRUE(Exists("k.offset"));
}

class GraphWidgetEntriesTest : public PublisherTest
{
protected:
    GraphWidgetEntriesTest() { Set("id", "g"); }
    void TearDown() override { DestroyModel(); }

    CTestCurveViewer viewer;
    CTestGraphDrawer drawer;
};

TEST_F(GraphWidgetEntriesTest, CurveAxesUnderTheirPrefixes)
{
    // The prefixes carry their own dot, as in "x_curve.". Two viewers publish, but the three names
    // referred to give exactly three objects.
    Refer({"g.x_curve.x_zoom", "g.x_curve.orientation", "g.y_curve.orientation"});
    const CElementContext context = Context();
    CTestCurveViewer other;
    ASSERT_TRUE(PublishCurveViewerAxes(context, viewer, "x_curve."));
    ASSERT_TRUE(PublishCurveViewerAxes(context, other, "y_curve."));
    EXPECT_EQ(ObjectCount(), 3);
    DataModel::ICaptureParam* orientation = Param("g.x_curve.orientation");
    ExpectDescription(orientation, {"g.x_curve.orientation", "g.x_curve.orientation", kParamTypeBoolean, 0, 1,
                                    0, "horizontal"});
    // The write must reach only the viewer published under "x_curve.", so the second viewer stays
    // horizontal.
    orientation->SetValue(1.0);
    EXPECT_TRUE(viewer.vertical);
    EXPECT_FALSE(other.vertical);
    EXPECT_EQ(Text(*orientation), "vertical");
    Param("g.x_curve.x_zoom")->SetValue(4.0);
    EXPECT_EQ(viewer.x.zoom, 4.0);
}

TEST_F(GraphWidgetEntriesTest, SurfaceAxes)
{
    Refer({"g.z_offset"});
    ASSERT_TRUE(PublishSurfaceViewerAxes(Context(), viewer));
    Param("g.z_offset")->SetValue(0.75);
    EXPECT_EQ(viewer.z.offset, 0.75);
}

TEST_F(GraphWidgetEntriesTest, DrawerEntriesTable)
{
    Refer({"g.x_extra_pixels", "g.anti_alias", "g.paused", "g.x_subdiv_count", "g.y_subdiv_count",
           "g.graph_style", "g.positions_count"});
    // Limits only the y count: its row ends at 16, while the x count keeps the int maximum.
    Set("y_subdiv_count.max", "16");
    const CElementContext context = Context();
    ASSERT_TRUE(PublishExtraPixels(context, drawer));
    ASSERT_TRUE(PublishAntiAlias(context, drawer));
    ASSERT_TRUE(PublishPaused(context, drawer));
    ASSERT_TRUE(PublishSubdivisionCounts(context, drawer));
    ASSERT_TRUE(PublishXYGraphEntries(context, drawer));
    const ExpectedParam rows[] = {
        {"g.x_extra_pixels", "g.x_extra_pixels", kParamTypeInteger, 0, kIntMax, 400, nullptr},
        {"g.anti_alias", "g.anti_alias", kParamTypeBoolean, 0, 1, 1, "On"},
        {"g.paused", "g.paused", kParamTypeBoolean, 0, 1, 0, "running"},
        {"g.x_subdiv_count", "g.x_subdiv_count", kParamTypeInteger, 0, kIntMax, 0, nullptr},
        {"g.y_subdiv_count", "g.y_subdiv_count", kParamTypeInteger, 0, 16, 4, nullptr},
        {"g.graph_style", "g.graph_style", kParamTypeInteger, 0, 1, 1, "Curve"},
        {"g.positions_count", "g.positions_count", kParamTypeInteger, 0, kIntMax, 1024, nullptr},
    };
    for (const ExpectedParam& row : rows)
    {
        ExpectDescription(ConstParam(row.entry), row);
    }
    EXPECT_FALSE(Exists("g.y_extra_pixels"));
    EXPECT_EQ(Param("g.x_extra_pixels"), nullptr) << "read-only";
    int notified = 0;
    struct CCount : Core::ICommand
    {
        explicit CCount(int& target) : count(target) {}
        void Execute() override { ++count; }
        int& count;
    } counter(notified);
    DataModel::IConstCaptureParam* extra = ConstParam("g.x_extra_pixels");
    extra->GetValueChangedEvent().AddListener(&counter);
    // Zooming by 2 halves the extra pixels from 400 to 200 and must notify the listener once.
    drawer.Zoom(2.0);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(extra->GetValue(), 200.0);
    // The counter is a local, while the entry lives until TearDown, so the listener is taken off
    // before it goes out of scope.
    extra->GetValueChangedEvent().RemoveAllOf(&counter);
    DataModel::ICaptureParam* style = Param("g.graph_style");
    // The write goes past the described maximum of 1 and reaches the drawer unchanged. The text
    // then has no style name to show and reads "Out Of Bounds".
    style->SetValue(2.0);
    EXPECT_EQ(drawer.style, 2);
    EXPECT_EQ(Text(*style), "Out Of Bounds");
    Param("g.paused")->SetValue(1.0);
    EXPECT_TRUE(drawer.paused);
}
} // namespace
} // namespace Orvik::AppEngine::Testing

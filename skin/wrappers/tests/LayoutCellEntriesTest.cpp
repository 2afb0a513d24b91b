/*
 * Tests the model entries published for layout cells, group layouts, layout options and widget
 * cells. The fixture puts one cell into a parent group and keeps the options returned for it; the
 * tests set attributes and references, publish with a Context and then check the descriptions or
 * what a write does to the cell. Written values pass through the parameter to the cell or its
 * options, while sizes and positions are settled when the parent lays out. The model is destroyed
 * before the cells and options its entries work on.
 */
#include "skin/wrappers/LayoutCellEntries.h"

#include "skin/wrappers/tests/PublisherTestSupport.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/IAction.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CLightWidgetLayoutCell.h"
#include "gui/tests/CFakeLightWidget.h"

#include <limits>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;
using Layout::CGroupLayoutCell;

class LayoutCellEntriesTest : public PublisherTest
{
protected:
    LayoutCellEntriesTest() { Set("id", "panel"); }

    CGroupLayoutCell parent{100, 100, 0, 0, 0, Layout::kLayoutRow};
    CGroupLayoutCell* cell = nullptr;
    Layout::ILayoutOptions* options = nullptr;

    void SetUp() override
    {
        // The arguments return in the descriptions below as margins 3 and 4, spacing 5 and a
        // vertical layout. In the size limits -1 means no limit, so the width has only a minimum
        // and the height only a maximum.
        cell = new CGroupLayoutCell(40, 20, 3, 4, 5, Layout::kLayoutColumn);
        cell->SetMinSize({10, -1});
        cell->SetMaxSize({-1, 300});
        cell->SetScaling(250.0);
        cell->SetOffset({-7, 9});
        // The options come into being when the cell joins a parent, so this has to run before
        // PublishLayoutOptionsEntries can be given them. The cell made with new is handed over
        // here, and no test deletes it.
        options = parent.AddCell(cell, Layout::CLayoutOptions(), 1);
    }
    // The parent is a member of this fixture and goes before the members of PublisherTest, so the
    // model has to be destroyed first.
    void TearDown() override { DestroyModel(); }
};

TEST_F(LayoutCellEntriesTest, EveryReferencedEntryWithItsDescription)
{
    Refer({"panel.h_margin",
           "panel.v_margin",
           "panel.internal_h_align",
           "panel.internal_v_align",
           "panel.display",
           "panel.scaling",
           "panel.width",
           "panel.height",
           "panel.min_width",
           "panel.min_height",
           "panel.max_width",
           "panel.max_height",
           "panel.h_position",
           "panel.v_position",
           "panel.h_offset",
           "panel.v_offset",
           "panel.BeginLayoutChange",
           "panel.EndLayoutChange",
           "panel.layout_type",
           "panel.spacing",
           "panel.reflow",
           "panel.h_align",
           "panel.v_align",
           "panel.flex"});
    const CElementContext context = Context();
    // The three calls share the id panel, so their entry names must not overlap: a name that is
    // already taken is refused.
    ASSERT_TRUE(PublishLayoutCellEntries(context, *cell));
    ASSERT_TRUE(PublishGroupLayoutEntries(context, *cell));
    ASSERT_TRUE(PublishLayoutOptionsEntries(context, *options));
    // The layout decides the size, so the expected width and height are read from the cell instead
    // of being fixed numbers.
    const Core::C2DSize size = cell->GetSize();
    // The width ranges from its minimum of 10 to kIntMax, since its maximum of -1 is no limit; the
    // height ranges from 0, since it has no minimum, to 300. Scaling goes up to the current 250
    // because that exceeds 100. The offsets are described with 0 although the cell holds {-7, 9},
    // so this column is not the current value, which WritesReachTheCell reads as -7.
    const ExpectedParam rows[] = {
        {"panel.h_margin", "H Margin", kParamTypeInteger, -100, 100, 3, "3"},
        {"panel.v_margin", "V Margin", kParamTypeInteger, -100, 100, 4, "4"},
        {"panel.internal_h_align", "Internal H-Align", kParamTypeInteger, 0, 2, 0, "left"},
        {"panel.internal_v_align", "Internal V-Align", kParamTypeInteger, 0, 2, 0, "top"},
        {"panel.display", "Display", kParamTypeBoolean, 0, 1, 1, "true"},
        {"panel.scaling", "Scaling", kParamTypeReal, 0, 250, 250, "250.00"},
        {"panel.width", "Width", kParamTypeInteger, 10, kIntMax, static_cast<double>(size.width), nullptr},
        {"panel.height", "Height", kParamTypeInteger, 0, 300, static_cast<double>(size.height), nullptr},
        {"panel.min_width", "Min Width", kParamTypeInteger, -1, kIntMax, 10, "10"},
        {"panel.min_height", "Min Height", kParamTypeInteger, -1, kIntMax, -1, "-1"},
        {"panel.max_width", "Max Width", kParamTypeInteger, -1, kIntMax, -1, "-1"},
        {"panel.max_height", "Max Height", kParamTypeInteger, -1, kIntMax, 300, "300"},
        {"panel.h_position", "H Position", kParamTypeInteger, kIntMin, kIntMax, 0, "0"},
        {"panel.v_position", "V Position", kParamTypeInteger, kIntMin, kIntMax, 0, "0"},
        {"panel.h_offset", "Horizontal Offset", kParamTypeInteger, kIntMin, kIntMax, 0, "0"},
        {"panel.v_offset", "Vertical Offset", kParamTypeInteger, kIntMin, kIntMax, 0, "0"},
        {"panel.layout_type", "Layout", kParamTypeInteger, 0, 2, 1, "vertical"},
        {"panel.spacing", "Spacing", kParamTypeInteger, -100, 100, 5, "5"},
        {"panel.reflow", "Reflow", kParamTypeBoolean, 0, 1, 0, "Off"},
        {"panel.h_align", "H Align", kParamTypeInteger, 0, 2, 1, "center"},
        {"panel.v_align", "V Align", kParamTypeInteger, 0, 2, 1, "center"},
        {"panel.flex", "Flex", kParamTypeReal, 0, 100, 0, "0"},
    };
    for (const ExpectedParam& row : rows)
    {
        ExpectDescription(ConstParam(row.entry), row);
    }
    // Param yields only entries that can be written, while ConstParam also finds the read-only
    // ones, which is how the rows above could check the positions.
    EXPECT_EQ(Param("panel.h_position"), nullptr) << "positions are read-only";
    EXPECT_EQ(Param("panel.v_position"), nullptr);
    EXPECT_NE(model->GetObjectsDictionary()->GetAction("panel.BeginLayoutChange", false), nullptr);
    // The 22 rows and the two actions, so nothing unreferenced was added.
    EXPECT_EQ(ObjectCount(), 24);
}

TEST_F(LayoutCellEntriesTest, OnlyReferencedNamesExistAndNoIdPublishesNothing)
{
    // The second name belongs to another element and must not bring in panel.height.
    Refer({"panel.width", "other.height"});
    ASSERT_TRUE(PublishLayoutCellEntries(Context(), *cell));
    EXPECT_TRUE(Exists("panel.width"));
    EXPECT_EQ(ObjectCount(), 1);

    Set("id", "");
    // Referring to this name makes sure that the missing id, and not a missing reference, keeps
    // the entry out. The call still reports success.
    Refer({".height"});
    ASSERT_TRUE(PublishLayoutCellEntries(Context(), *cell));
    EXPECT_EQ(ObjectCount(), 1);
}

// Range attributes come first, the entry's own min/max/default override.
TEST_F(LayoutCellEntriesTest, AttributesSetAndOverrideRanges)
{
    Refer({"panel.h_margin", "panel.spacing", "panel.h_offset", "panel.scaling", "panel.display"});
    // Without attributes a margin ranges from -100 to 100. Here the minimum comes from
    // min_h_margin and the maximum from h_margin.max, so the two forms combine to -10 to 5.
    Set("min_h_margin", "-10");
    Set("h_margin.max", "5");
    Set("max_spacing", "40");
    Set("h_offset.min", "-50");
    Set("display.name", "Shown");
    const CElementContext context = Context();
    ASSERT_TRUE(PublishLayoutCellEntries(context, *cell));
    ASSERT_TRUE(PublishGroupLayoutEntries(context, *cell));
    EXPECT_EQ(ConstParam("panel.h_margin")->GetInfo().GetMin(), -10.0);
    EXPECT_EQ(ConstParam("panel.h_margin")->GetInfo().GetMax(), 5.0);
    EXPECT_EQ(ConstParam("panel.spacing")->GetInfo().GetMax(), 40.0);
    EXPECT_EQ(ConstParam("panel.h_offset")->GetInfo().GetMin(), -50.0);
    EXPECT_STREQ(ConstParam("panel.display")->GetInfo().GetName(), "Shown");
}

TEST_F(LayoutCellEntriesTest, ScalingRangesToTheLargerOfOneHundredAndTheCurrentScaling)
{
    Refer({"panel.scaling"});
    // Replaces the fixture's 250, with which the maximum would be 250 as well. The entry is a real
    // number, so the 1.5 written below keeps its fraction.
    cell->SetScaling(1.0);
    ASSERT_TRUE(PublishLayoutCellEntries(Context(), *cell));
    DataModel::ICaptureParam* scaling = Param("panel.scaling");
    EXPECT_EQ(scaling->GetInfo().GetMax(), 100.0);
    scaling->SetValue(1.5);
    EXPECT_EQ(cell->GetScaling(), 1.5);
}

// Writes reach the cell through the right setter, with the other field
// kept; offsets and positions are signed.
TEST_F(LayoutCellEntriesTest, WritesReachTheCell)
{
    Refer({"panel.h_offset", "panel.v_offset", "panel.width", "panel.min_width", "panel.display",
           "panel.h_margin", "panel.h_align", "panel.layout_type", "panel.h_position"});
    const CElementContext context = Context();
    ASSERT_TRUE(PublishLayoutCellEntries(context, *cell));
    ASSERT_TRUE(PublishGroupLayoutEntries(context, *cell));
    ASSERT_TRUE(PublishLayoutOptionsEntries(context, *options));
    EXPECT_EQ(Param("panel.h_offset")->GetValue(), -7.0);
    // Integer entries cut toward zero, where colours round: -12.9 becomes -12. The vertical 9 is
    // carried over, and 1e12 is then limited to the largest int.
    Param("panel.h_offset")->SetValue(-12.9);
    EXPECT_EQ(cell->GetOffset(), Core::C2DVector(-12, 9));
    Param("panel.v_offset")->SetValue(1e12);
    EXPECT_EQ(cell->GetOffset(), Core::C2DVector(-12, std::numeric_limits<int>::max()));
    // -1 has to pass unchanged, because it is the value that means no minimum.
    Param("panel.min_width")->SetValue(-1.0);
    EXPECT_EQ(cell->GetMinSize().width, -1);
    Param("panel.width")->SetValue(50.7);
    // The size is settled by the parent's layout, so that runs before the check. 50.7 is cut to
    // 50.
    parent.UpdateLayout();
    EXPECT_EQ(cell->GetSize().width, 50);
    Param("panel.display")->SetValue(0.0);
    EXPECT_FALSE(cell->IsDisplayed());
    // NaN has no integer value, so the margin keeps the 3 from SetUp.
    Param("panel.h_margin")->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(cell->GetHMargin(), 3);
    Param("panel.h_align")->SetValue(2.0);
    EXPECT_EQ(options->GetHAlign(), Core::Align::kRight);
    Param("panel.h_align")->SetValue(9.0);
    EXPECT_EQ(options->GetHAlign(), Core::Align::kRight) << "beyond the enumeration stays within it";
    // The cell started as a column, so finding a row shows that -3 was limited to 0 and not
    // ignored.
    Param("panel.layout_type")->SetValue(-3.0);
    EXPECT_EQ(cell->GetOrientation(), Layout::kLayoutRow);

    // The write of 0 above hid the cell, so it is shown again before the parent places it. The
    // position entry was published before this layout and still gives the new position, so it
    // reads from the cell and not from a copy taken at publishing.
    Param("panel.display")->SetValue(1.0);
    options->SetHPosition(-30);
    parent.LayoutAt({0.0, 0.0});
    EXPECT_EQ(ConstParam("panel.h_position")->GetValue(), cell->GetPosition().x);
    EXPECT_LT(ConstParam("panel.h_position")->GetValue(), 0.0) << "positions are signed";
}

TEST_F(LayoutCellEntriesTest, ActionsBracketLayoutChanges)
{
    Refer({"panel.BeginLayoutChange", "panel.EndLayoutChange"});
    ASSERT_TRUE(PublishLayoutCellEntries(Context(), *cell));
    DataModel::Objects::IConstAction* begin =
        model->GetObjectsDictionary()->GetAction("panel.BeginLayoutChange", false);
    DataModel::Objects::IConstAction* end =
        model->GetObjectsDictionary()->GetAction("panel.EndLayoutChange", false);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    // Automatic layout is what an open change holds back; without it, the width check below would
    // say nothing about the actions.
    parent.SetAutoLayout(true, true);
    begin->Execute();
    // Begins are counted, so two of them and a single end leave one change open.
    begin->Execute();
    end->Execute();
    cell->SetHMargin(30);
    // A layout at this point would add the new margin on both sides: 40 + 2 * 30 = 100.
    EXPECT_NE(cell->GetSize().width, 40 + 60) << "one more end is awaited";
    end->Execute();
}

// The first refused entry ends its catalogue.
TEST_F(LayoutCellEntriesTest, ARefusedEntryEndsTheCatalogue)
{
    Refer({"panel.h_align", "panel.v_align", "panel.flex", "panel.h_margin", "panel.v_margin",
           "panel.layout_type", "panel.spacing"});
    // Each taken name comes before the other referenced names of its catalogue, so those are never
    // reached. Colour channels differ: there the remaining ones are still tried after a refusal.
    model->RegisterObject("panel.h_align", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    model->RegisterObject("panel.h_margin", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    model->RegisterObject("panel.layout_type", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    const CElementContext context = Context();
    EXPECT_FALSE(PublishLayoutOptionsEntries(context, *options));
    EXPECT_FALSE(PublishLayoutCellEntries(context, *cell));
    EXPECT_FALSE(PublishGroupLayoutEntries(context, *cell));
    EXPECT_FALSE(Exists("panel.v_align"));
    EXPECT_FALSE(Exists("panel.flex"));
    EXPECT_FALSE(Exists("panel.v_margin"));
    EXPECT_FALSE(Exists("panel.spacing"));
}

TEST_F(LayoutCellEntriesTest, AWidgetCellPublishesItsRequestedVisibility)
{
    // Declared before the cell that is given its address, so it is destructed after it.
    GUI::Testing::CFakeLightWidget widget;
    GUI::CLightWidgetLayoutCell widgetCell(&widget, 0, 0, 0, Layout::kLayoutRow);
    Refer({"panel.visible"});
    ASSERT_TRUE(PublishWidgetCellEntries(Context(), widgetCell));
    // Without a name attribute the display name is the full entry name. The value reads as Show or
    // Hide instead of true or false.
    ExpectDescription(ConstParam("panel.visible"),
                      {"panel.visible", "panel.visible", kParamTypeBoolean, 0, 1, 1, "Show"});
    Param("panel.visible")->SetValue(0.0);
    EXPECT_FALSE(widgetCell.IsWidgetVisible());
    EXPECT_EQ(Text(*Param("panel.visible")), "Hide");
    // The widget and its cell are locals, gone before TearDown runs, so the model has to go first.
    DestroyModel();
}
} // namespace
} // namespace Orvik::AppEngine::Testing

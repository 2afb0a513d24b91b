/*
 * Checks the cells that tie a widget to the layout tree, for native and for light widgets. Size
 * travels both ways: the widget's size feeds the cell where no base size was set, and layout
 * writes the resulting place back to the widget. Cell sizes are in unscaled units while widget
 * sizes are multiplied by the scaling, so many expectations come in pairs. With automatic layout
 * on, resizing the widget or hiding a cell takes effect at once, without a call to UpdateLayout.
 */
#include "gui/CWidget.h"
#include "gui/CWidgetAdapter.h"
#include "gui/layout/CLightWidgetLayoutCell.h"
#include "gui/layout/CWidgetLayoutCell.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Styles.h"
#include "gui/tests/CFakeLightWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LayoutTestCells.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <memory>

namespace Orvik::GUI
{
namespace
{
using Layout::CLayoutOptions;
using Layout::kLayoutRow;
using Layout::Testing::CTestCell;
using Testing::CFakeLightWidget;
using Testing::GuiTest;

// The smallest widget that can be created inside a parent; creation directly in a window is
// refused, as no test here needs it.
class CCellTestWidget : public CWidget
{
public:
    bool CreateInWidget(IWidget* parent) override { return Create(parent, false, false, 0); }
    bool CreateInWindow(IWindow*) override { return false; }
};

// An edit control with a sunken edge of 2 pixels on each side.
class CEdgedWidget : public CWidget
{
public:
    bool CreateInWidget(IWidget* parent) override
    {
        wl::InitCommonControls();
        return CreateNativeControl(wl::WS_EX_CLIENTEDGE, wl::WC_EDIT, "", wl::WS_CHILD, parent);
    }
    bool CreateInWindow(IWindow*) override { return false; }
};

class WidgetLayoutCell : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before a window can be created from it. The host is an
        // adapter that the tests borrow and do not delete.
        GuiTest::SetUp();
        m_host = CWidgetAdapter::GetOrCreate(CreateTopLevel(0, 0, 600, 400));
    }

    // A created child window of the size.
    std::unique_ptr<CCellTestWidget> NewWidget(int width, int height)
    {
        auto widget = std::make_unique<CCellTestWidget>();
        // The size is set before creation, so the native window starts with it. EXPECT is used
        // below because ASSERT cannot be used in a function that returns a value.
        widget->SetSize({width, height});
        EXPECT_TRUE(widget->CreateInWidget(m_host));
        return widget;
    }

    IWidget* m_host = nullptr;
};

TEST_F(WidgetLayoutCell, TheWidgetGivesTheBaseSizeAndTakesTheScaledPlace)
{
    const auto widget = NewWidget(120, 40);
    CWidgetLayoutCell cell(widget.get(), 0, 0, 0, kLayoutRow);
    cell.UpdateLayout();
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(120, 40));

    // Scaling changes the widget, not the cell: the cell stays 100 x 50 and the widget becomes 200
    // x 100. The origin passed to LayoutAt is used as it is, so the widget stands at (10, 20) and
    // not at (20, 40).
    cell.SetBaseSize({100, 50});
    cell.SetScaling(2.0);
    cell.LayoutAt({10.0, 20.0});
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(100, 50));
    EXPECT_EQ(widget->GetPosition(), Core::C2DPoint(10, 20));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(200, 100));

    // Children are placed in the widget's own coordinates.
    CTestCell child(10, 10);
    CLayoutOptions placed;
    placed.SetHPosition(5);
    placed.SetVPosition(5);
    cell.AddCell(&child, placed, 0);
    cell.SetScaling(1.0);
    // The cell's own origin must not be added for its children: the child gets (5, 5), not (42,
    // 46).
    cell.LayoutAt({37.0, 41.0});
    EXPECT_DOUBLE_EQ(child.lastOrigin.x, 5.0);
    EXPECT_DOUBLE_EQ(child.lastOrigin.y, 5.0);
    // The child is a local declared after the cell and so is destroyed first. It is taken out here
    // so that the cell does not keep a pointer to it.
    cell.RemoveCell(&child, false);
}

TEST_F(WidgetLayoutCell, AnAutomaticSizeTakesTheWidgetsBorderOnce)
{
    CEdgedWidget widget;
    widget.SetSize({30, 20});
    ASSERT_TRUE(widget.CreateInWidget(m_host));
    CWidgetLayoutCell cell(&widget, 4, 0, 0, kLayoutRow);
    cell.SetAutoWidth(true);
    // The content is the margins, 8 wide; the edge right of the client area
    // adds 2.
    for (int pass = 0; pass < 3; ++pass)
    {
        // Repeated on purpose: if a pass started from the previous result, the width would grow by
        // the edge each time, 10, 12, 14. The height is not automatic and stays at the widget's
        // 20.
        cell.UpdateLayout();
        EXPECT_EQ(cell.GetSize(), Core::C2DSize(10, 20)) << "pass " << pass;
    }
    // Margins of 6 on both sides make 12, and the edge adds 2, which gives 14.
    cell.SetHMargin(6);
    cell.UpdateLayout();
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(14, 20)) << "a new measure starts from the content";
}

TEST_F(WidgetLayoutCell, AResizeFromOutsideBecomesTheBaseOrInResizeModeTheFixedSize)
{
    const auto widget = NewWidget(120, 40);
    CWidgetLayoutCell cell(widget.get(), 0, 0, 0, kLayoutRow);
    cell.SetBaseWidth(200);
    cell.SetAutoLayout(true, true);
    // The width was set explicitly, so 200 holds against the 300 from outside. No base height was
    // set, so the 60 is taken over.
    widget->SetSize({300, 60});
    EXPECT_EQ(cell.GetBaseSize(), Core::C2DSize(200, 60));
    EXPECT_EQ(cell.GetSize(), Core::C2DSize(200, 60));

    const auto resized = NewWidget(120, 40);
    CWidgetLayoutCell resizing(resized.get(), 0, 0, 0, kLayoutRow);
    resizing.SetResizeMode(true);
    resizing.SetAutoLayout(true, true);
    resized->SetSize({300, 60});
    EXPECT_EQ(resizing.GetSize(), Core::C2DSize(300, 60));
    // In resize mode the size given to the widget, 300 x 60, is the fixed one, and a size set on
    // the cell does not replace it.
    resizing.SetSize({10, 10});
    EXPECT_EQ(resizing.GetSize(), Core::C2DSize(300, 60));
    EXPECT_EQ(resized->GetSize(), Core::C2DSize(300, 60));
}

TEST_F(WidgetLayoutCell, AHiddenCellHidesItsWidgetAndAFixedWidgetIsOnlySized)
{
    const auto widget = NewWidget(50, 20);
    widget->SetPosition({7, 8});
    Layout::CGroupLayoutCell root(0, 0, 10, 10, 0, kLayoutRow);
    auto* const cell = new CWidgetLayoutCell(widget.get(), 0, 0, 0, kLayoutRow);
    // The cell still sizes and shows its widget, but the position (7, 8) set beforehand is left
    // alone.
    cell->SetMoveWidget(false);
    root.AddCell(cell, CLayoutOptions(), 1);
    root.SetAutoLayout(true, true);
    EXPECT_EQ(widget->GetPosition(), Core::C2DPoint(7, 8));
    EXPECT_TRUE(widget->IsVisible());

    root.SetDisplayed(false);
    EXPECT_FALSE(widget->IsVisible());
    // The widget is shown when its cell is displayed and its own flag is set. Setting the flag
    // under a hidden root therefore shows nothing until the root is displayed again.
    cell->SetWidgetVisible(true);
    EXPECT_FALSE(widget->IsVisible());
    root.SetDisplayed(true);
    EXPECT_TRUE(widget->IsVisible());
    cell->SetWidgetVisible(false);
    root.UpdateLayout();
    EXPECT_FALSE(widget->IsVisible());
}

TEST_F(WidgetLayoutCell, ALightCellGivesItsOwnSizeBackToItsWidget)
{
    CFakeLightWidget widget;
    widget.SetSize({30, 10});
    auto cell = std::make_unique<CLightWidgetLayoutCell>(&widget, 0, 0, 0, kLayoutRow);
    cell->SetBaseWidth(40);
    cell->SetScaling(2.0);
    cell->SetAutoLayout(true, true);
    // The height comes from the widget, divided by the scaling: 10 / 2 = 5. The width is the base
    // 40, written back as 80.
    EXPECT_EQ(cell->GetSize(), Core::C2DSize(40, 5));
    EXPECT_EQ(widget.GetSize(), Core::C2DSize(80, 10));

    // The new height becomes 60 / 2 = 30 in the cell. The width of 100 is overruled by the base
    // width and put back to 80.
    widget.SetSize({100, 60});
    EXPECT_EQ(cell->GetSize(), Core::C2DSize(40, 30));
    EXPECT_EQ(widget.GetSize(), Core::C2DSize(80, 60));

    cell->LayoutAt({3.0, 4.0});
    EXPECT_EQ(widget.position, Core::C2DPoint(3, 4));
    cell.reset();
    // Nothing is expected of the size here; the call checks that the widget no longer reports to
    // the deleted cell.
    widget.SetSize({1, 1});
}
TEST_F(WidgetLayoutCell, LightWidgetsInNestedCellsAtScalingTwo)
{
    Testing::CTestLightWidget panel("panel");
    Testing::CTestLightWidget button("button");
    button.SetSize({10, 10});
    button.SetParent(&panel, 0, nullptr);
    CLightWidgetLayoutCell panelCell(&panel, 4, 4, 0, kLayoutRow);
    panelCell.SetBaseSize({100, 30});
    panelCell.SetScaling(2.0);
    auto* const buttonCell = new CLightWidgetLayoutCell(&button, 0, 0, 0, kLayoutRow);
    panelCell.AddCell(buttonCell, Layout::Testing::Flex(1.0f), 1);
    panelCell.SetAutoLayout(true, true);
    EXPECT_EQ(panel.GetSize(), Core::C2DSize(200, 60));
    // The width is 100 less two margins of 4, and the height is 10 / 2 = 5.
    EXPECT_EQ(buttonCell->GetSize(), Core::C2DSize(92, 5));
    // The margin of 4 gives x = 8. Vertically 30 - 8 - 5 = 17 units are free; half of that is cut
    // to 8 before scaling, so y = (4 + 8) * 2 = 24 rather than 25.
    EXPECT_EQ(button.GetPosition(), Core::C2DPoint(8, 24));
    EXPECT_EQ(button.GetSize(), Core::C2DSize(184, 10));

    // Hiding the outer cell must reach the nested one, and showing it again must bring back the
    // same size without scaling it twice.
    panelCell.SetDisplayed(false);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_FALSE(button.IsVisible());
    panelCell.SetDisplayed(true);
    EXPECT_TRUE(button.IsVisible());
    EXPECT_EQ(button.GetSize(), Core::C2DSize(184, 10));
    // Locals are destroyed in reverse order, the button before the panel, so the link between them
    // is undone while both exist.
    button.SetParent(nullptr, 0, nullptr);
}
} // namespace
} // namespace Orvik::GUI

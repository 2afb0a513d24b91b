/*
 * Checks that text widgets redraw when their shown text changes and stay quiet when it does not,
 * and that an editable one picks its text colour by state and follows a drag. Widgets are added to
 * the headless host, bound to a local parameter or string and observed through their redraw
 * requests. Those locals die before TearDown runs, so each test removes its widgets itself at the
 * end.
 */
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUIParamTextWidget.h"
#include "skin/widgets/CGUIStringViewer.h"

#include "skin/widgets/tests/TestParams.h"
#include "skin/widgets/tests/WidgetHostFixture.h"

#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/TIArgCommand.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::GUIWidgets::Testing
{
namespace
{
using Controls::Testing::CTestParam;
using Objects::kParamTypeInteger;
using Objects::kParamTypeReal;

// Ignores the area asked for. The tests require at least one request after a change, since one
// change may cause several.
class CRedrawCounter : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    void Execute(const Core::C2DRectangle&) override { ++count; }
    int count = 0;
};

class TextWidgetsTest : public WidgetHostTest
{
protected:
    void TearDown() override
    {
        root->RemoveAllChildren();
        WidgetHostTest::TearDown();
    }
};

TEST_F(TextWidgetsTest, ParamTextRedrawsOnlyWhenTheTextChanges)
{
    CTestParam param(kParamTypeReal, 0, 10, 3);
    auto& widget = Add(new CGUIParamTextWidget(nullptr, false), 10, 10, 80, 20);
    widget.GetViewer().Connect(&param);
    EXPECT_STREQ(widget.GetViewer().GetValue(), "3.00");
    EXPECT_FALSE(widget.IsMouseSensitive());
    CRedrawCounter redraws;
    widget.GetRedrawRequestEvent().AddListener(&redraws);
    // With two decimals 3.001 still reads "3.00", so nothing needs drawing.
    param.SetValue(3.001);
    EXPECT_EQ(redraws.count, 0);
    param.SetValue(4);
    EXPECT_GE(redraws.count, 1);
    // The counter is detached before the widget is removed, since the event belongs to the widget.
    widget.GetRedrawRequestEvent().RemoveAllOf(&redraws);
    root->RemoveAllChildren();
}

TEST_F(TextWidgetsTest, ParamTextControlColoursItsTextByState)
{
    CTestParam param(kParamTypeInteger, 0, 100, 50);
    auto& widget = Add(new CGUIParamTextControl(&param, nullptr, true, false), 10, 100, 80, 20);
    EXPECT_STREQ(widget.GetViewer().GetValue(), "50");
    // Indexed by state, so it needs at least kStateCount entries. The colours differ, so a wrong
    // state shows up.
    const Core::CColor colors[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {9, 9, 9}, {1, 2, 3}};
    for (int state = 0; state < PushableWidget::kStateCount; ++state)
        widget.GetTextGraphics().SetStateTextColor(state, colors[state]);
    Graphics::CTextDrawer& text = widget.GetTextGraphics().GetTextDrawer();
    // Keeps the pointer off the widget, so that hovering does not affect the disabled and enabled
    // checks.
    MoveTo(300, 250);
    widget.SetEnabled(false);
    EXPECT_EQ(text.GetTextColor(), colors[PushableWidget::kDisabled]);
    widget.SetEnabled(true);
    EXPECT_EQ(text.GetTextColor(), colors[widget.GetState().GetValue()]);
    MoveTo(40, 110);
    EXPECT_EQ(text.GetTextColor(), colors[PushableWidget::kHovered]);
    Button(0, true);
    EXPECT_EQ(text.GetTextColor(), colors[PushableWidget::kPushed]);
    // From y 110 to 80 is 30 of 60 pixels, half the range of 100, so 50 rises to 100, the maximum.
    MoveTo(40, 80);
    Button(0, false);
    EXPECT_EQ(param.GetValue(), 100) << "30 pixels up on a range of 60 pixels moves half the range";
    EXPECT_STREQ(widget.GetViewer().GetValue(), "100");
    root->RemoveAllChildren();
}

TEST_F(TextWidgetsTest, StringViewerFollowsItsString)
{
    Objects::CCaptureString first("one"), second("two");
    auto& widget = Add(new CGUIStringViewer(nullptr, true, false), 10, 200, 80, 20);
    CRedrawCounter redraws;
    widget.GetRedrawRequestEvent().AddListener(&redraws);
    widget.GetViewer().Connect(&first);
    EXPECT_GE(redraws.count, 1);
    redraws.count = 0;
    // Gives the second string the text already shown, so changing the binding must not cause a
    // redraw.
    second.SetValue("one");
    widget.GetViewer().Connect(&second);
    EXPECT_EQ(redraws.count, 0);
    second.SetValue("three");
    EXPECT_GE(redraws.count, 1);
    EXPECT_STREQ(widget.GetViewer().GetValue(), "three");
    widget.GetRedrawRequestEvent().RemoveAllOf(&redraws);
    root->RemoveAllChildren();
}
} // namespace
} // namespace Orvik::DataModel::GUIWidgets::Testing

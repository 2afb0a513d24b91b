/*
 * Drives tooltips through the headless windowing layer, where pointer moves, button presses and
 * the clock advance only when a test asks for it. The tests rest the pointer over a light widget
 * or a native window, let the delay run out, then judge the tip by its window's visibility and
 * height. Height stands in for the text: a two-line tip must be clearly taller than a one-line
 * one. The later tests cover the font and what happens when a tooltip's target or window goes away
 * before the tooltip does.
 */
#include "datamodel/CCaptureText.h"
#include "graphics/IFont.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/controls/CTooltip.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using GUI::Testing::CTestLightWidget;
using Testing::CPlainWidget;

class Tooltip : public Testing::ControlsTest
{
protected:
    static bool Shown(CTooltipBase& tooltip) { return wl::IsWindowVisible(tooltip.GetNativeHandle()) != 0; }

    static int Height(CTooltipBase& tooltip)
    {
        wl::RECT rect{};
        wl::GetWindowRect(tooltip.GetNativeHandle(), &rect);
        return rect.bottom - rect.top;
    }

    // Moves the pointer into the window, then rests it there.
    static void Rest(wl::HWND window, wl::POINT client, std::uint64_t milliseconds)
    {
        // The move is pumped before the clock advances, so the whole time counts as rest at the
        // new point. The second pump lets whatever came due in that time take effect.
        wl::headless::MoveToClient(window, client);
        wl::headless::Pump();
        wl::headless::AdvanceClock(milliseconds);
        wl::headless::Pump();
    }
};

TEST_F(Tooltip, ATipAppearsAfterTheRestAndSwitchesBetweenLightWidgetAreas)
{
    auto* const root = new CTestLightWidget("root");
    root->Place(0, 0, 300, 100);
    CTestLightWidget first("first");
    first.Place(0, 0, 100, 100);
    CTestLightWidget second("second");
    second.Place(150, 0, 100, 100);
    root->AddChild(&first, 0, nullptr);
    root->AddChild(&second, 0, nullptr);
    CLightWidgetAdapter adapter(root, true);
    adapter.SetPosition({10, 10});
    ASSERT_TRUE(adapter.CreateInWidget(m_host));

    // Two lines here against one line for the second area let the height tell which area's text is
    // showing.
    DataModel::CCaptureText firstText("First line\nSecond line");
    CTooltip tooltip(0);
    tooltip.GetTextObject().SetValue("Second");
    EXPECT_TRUE(tooltip.AddLightWidgetArea(&first, &firstText, false));
    ASSERT_TRUE(tooltip.CreateInLightWidget(&second));
    EXPECT_FALSE(tooltip.CreateInLightWidget(&second)) << "the area exists already";
    EXPECT_FALSE(Shown(tooltip));

    const wl::HWND host = adapter.GetNativeHandle();
    // The rest ends 1 ms short of the delay: at 499 ms nothing may show, and the single
    // millisecond below makes 500 and brings up the tip.
    Rest(host, {50, 50}, 499);
    EXPECT_FALSE(Shown(tooltip));
    wl::headless::AdvanceClock(1);
    wl::headless::Pump();
    ASSERT_TRUE(Shown(tooltip));
    const int twoLines = Height(tooltip);

    // x = 120 lies in the gap between the first area, which ends at 100, and the second, which
    // starts at 150. The 600 ms exceed the delay, so the tip stays hidden for want of an area, not
    // of time.
    Rest(host, {120, 50}, 600);
    EXPECT_FALSE(Shown(tooltip)) << "leaving the area hides the tip";
    Rest(host, {200, 50}, 500);
    ASSERT_TRUE(Shown(tooltip));
    const int oneLine = Height(tooltip);
    // One and a half times, not double, leaves room for a border or margin that does not grow with
    // the text: a one-line height of 20 asks for more than 30.
    EXPECT_GT(twoLines, oneLine * 3 / 2);

    // The pointer still rests in the second area, whose text this is. Nothing is pumped before the
    // check, so the tip must resize within the call.
    tooltip.GetTextObject().SetValue("Now\ntwo lines");
    EXPECT_EQ(Height(tooltip), twoLines) << "the current area's text shows at once";
    firstText.SetValue("Elsewhere");
    EXPECT_EQ(Height(tooltip), twoLines) << "another area's text waits";

    wl::headless::Button(0, true);
    wl::headless::Pump();
    EXPECT_FALSE(Shown(tooltip)) << "a press hides the tip";
    wl::headless::Button(0, false);
    wl::headless::Pump();
}

TEST_F(Tooltip, ATipOnANativeWidgetFollowsItsText)
{
    CPlainWidget target("target", nullptr);
    target.SetSize({100, 50});
    ASSERT_TRUE(target.CreateInWidget(m_host));
    // Declared before the tooltip that points to it, so it is destroyed after it.
    DataModel::CCaptureText text("One line");
    CTooltipBase tooltip(&text, 1, false);
    ASSERT_TRUE(tooltip.CreateInWidget(&target));
    EXPECT_NE(wl::GetWindowLongPtr(tooltip.GetNativeHandle(), wl::GWL_STYLE) & 0x40, 0) << "balloon style";
    Rest(target.GetNativeHandle(), {20, 20}, 500);
    ASSERT_TRUE(Shown(tooltip));
    const int oneLine = Height(tooltip);
    text.SetValue("Two\nlines");
    EXPECT_GT(Height(tooltip), oneLine * 3 / 2);
}

TEST_F(Tooltip, WithoutAChosenFontTheTooltipAnswersTheControlsOwn)
{
    CPlainWidget target("target", nullptr);
    target.SetSize({100, 50});
    ASSERT_TRUE(target.CreateInWidget(m_host));
    CTooltip tooltip(0);
    ASSERT_TRUE(tooltip.CreateInWidget(&target));
    Graphics::IFont* const font = tooltip.GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_STRNE(font->GetDescription().GetFaceName(), "");
    tooltip.DestroySystemObject();
    ASSERT_TRUE(tooltip.CreateInWidget(&target)) << "created again, the areas register again";
}

TEST_F(Tooltip, AnAreaForgetsANativeWidgetWhoseWindowWentFirst)
{
    // The widgets live on the heap so that the test can end each one at a chosen moment. A failed
    // creation is reported with EXPECT_TRUE because the ASSERT macros need a function returning
    // void.
    const auto widget = [this](const char* name)
    {
        auto created = std::make_unique<CPlainWidget>(name, nullptr);
        created->SetSize({100, 50});
        EXPECT_TRUE(created->CreateInWidget(m_host));
        return created;
    };
    auto first = widget("first");
    auto second = widget("second");
    auto tooltip = std::make_unique<CTooltip>(0);
    ASSERT_TRUE(tooltip->CreateInWidget(first.get()));
    // The window goes first, then the object, while the tooltip still has an area made for it. A
    // pointer kept to the widget would dangle in the next CreateInWidget.
    first->DestroySystemObject();
    first.reset();
    ASSERT_TRUE(tooltip->CreateInWidget(second.get())) << "registering again leaves the gone widget alone";

    // Closing the top-level window destroys every window; the objects then
    // go in any order.
    wl::DestroyWindow(m_top);
    second.reset();
    tooltip.reset();
}
} // namespace
} // namespace Orvik::GUI::Widgets

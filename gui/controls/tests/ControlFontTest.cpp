/*
 * Checks how the fonts of the controls follow the DPI. One test makes the default font while the
 * system DPI is 192 and compares the heights of drawn text on monitors of scale 1 and 2. The other
 * gives several controls a chosen font and moves their top-level window to another monitor. The
 * font the native window reports must then have scaled, while the one the control returns keeps
 * its size.
 */
#include "graphics/CFont.h"
#include "graphics/CFontDescription.h"
#include "graphics/DefaultFont.h"
#include "graphics/NativeFonts.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CCheckBoxBase.h"
#include "gui/controls/CDropDownList.h"
#include "gui/controls/CTabWidget.h"
#include "gui/controls/CTextEditBoxBase.h"
#include "gui/controls/CTooltip.h"
#include "gui/controls/IButtonEventsHandler.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/headless/Snapshot.h"

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CRecordingText;

// A check box whose handler ignores clicks, as only its font matters here.
class CFontCheckBox : public CCheckBoxBase, public IButtonEventsHandler
{
public:
    IButtonEventsHandler& GetEventsHandler() override { return *this; }
    void OnClick() override {}
};

// One control seen through what the test needs of it.
struct CControl
{
    std::string name;
    std::shared_ptr<CWidget> widget;
    std::function<void(const Graphics::IFont&)> setFont;
    std::function<Graphics::IFont*()> getFont;
};

// SetFont and GetFont are called on the concrete type T, so each lambda captures the typed
// pointer. The copies share ownership, and the control lives as long as its description does.
template <class T> CControl Describe(const char* name, std::shared_ptr<T> control)
{
    return {name, control, [control](const Graphics::IFont& font) { control->SetFont(font); },
            [control] { return control->GetFont(); }};
}

// Asks the native window through WM_GETFONT, so the result is the size in use after scaling, not
// the one the control was given.
int WindowFontSize(wl::HWND window)
{
    Graphics::CFontDescription description;
    Graphics::DescribeNativeFont(reinterpret_cast<wl::HFONT>(wl::SendMessage(window, wl::WM_GETFONT, 0, 0)),
                                 description);
    return description.GetSize();
}

// The box of the dark (text) pixels an edit box shows.
wl::RECT TextBox(wl::HWND edit)
{
    // Red is in the low byte, then green and blue. A pixel counts as text when all three are below
    // 96: (95, 95, 95) does, (96, 0, 0) does not.
    return wl::headless::Snapshot(edit).BoundingBox(
        [](wl::COLORREF colour)
        { return (colour & 0xFF) < 96 && ((colour >> 8) & 0xFF) < 96 && ((colour >> 16) & 0xFF) < 96; });
}

class ControlFont : public Testing::ControlsTest
{
protected:
    // An edit box showing "Mg" in a new top-level window at x.
    std::unique_ptr<CTextEditBoxBase> MakeEdit(int x, const Graphics::IFont* font)
    {
        // Each edit box gets a top-level window of its own, so that x alone decides which monitor,
        // and so which scale, it is drawn at.
        const wl::HWND top = CreateTopLevel(x, 100, 600, 400);
        auto edit = std::make_unique<CTextEditBoxBase>(&m_text);
        // Null leaves the edit box with the default font.
        if (font != nullptr)
        {
            edit->SetFont(*font);
        }
        edit->SetSize({120, 40});
        EXPECT_TRUE(edit->CreateInWidget(CWidgetAdapter::GetOrCreate(top)));
        wl::headless::Pump();
        return edit;
    }

private:
    // The edit boxes from MakeEdit share this value by address, so they must not outlive the
    // fixture.
    Testing::CRecordingText m_text{"Mg"};
};

// Made first while the system DPI is 192, the default font still has the
// logical size, so a window at scale 2 draws its text twice as large as the
// logical font at scale 1, not four times. Run in a fresh process, where the
// default font does not exist yet.
TEST_F(ControlFont, TheDefaultFontIsLogicalWhateverTheSystemDpiWhenItIsMade)
{
    // The threadsafe style starts the test program anew for this test instead of only forking, so
    // a default font made by an earlier test is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The system DPI is set before the first edit box, which would otherwise bring the default
    // font into being at another DPI. A failed expectation in the child process does not reach the
    // parent, so the result travels as the exit code, 0 only when all three conditions hold. The
    // height at scale 2 may miss the double by 2 pixels: for a height of 14, 26 to 30 pass. The
    // test for a height above 0 keeps blank boxes from passing.
    EXPECT_EXIT(
        {
            wl::headless::SetSystemDpi(192);
            wl::headless::SetMonitors(
                {wl::MonitorInfo{wl::RECT{0, 0, 1920, 1080}, wl::RECT{0, 0, 1920, 1080}, 96, true},
                 wl::MonitorInfo{wl::RECT{1920, 0, 3840, 1080}, wl::RECT{1920, 0, 3840, 1080}, 192, false}});
            const std::unique_ptr<CTextEditBoxBase> scaled = MakeEdit(kRightMonitor + 100, nullptr);
            Graphics::CFont logical{Graphics::CFontDescription()};
            logical.GetDescription().SetFaceName("DejaVu Sans");
            logical.GetDescription().SetSize(12, 1);
            const std::unique_ptr<CTextEditBoxBase> reference = MakeEdit(100, &logical);
            const std::unique_ptr<CTextEditBoxBase> unscaled = MakeEdit(800, nullptr);
            const wl::RECT big = TextBox(scaled->GetNativeHandle());
            const wl::RECT small = TextBox(reference->GetNativeHandle());
            const wl::RECT plain = TextBox(unscaled->GetNativeHandle());
            const int height = small.bottom - small.top;
            const bool logicalSize = Graphics::GetDefaultFontDescription().GetSize() == 12;
            const bool twice = height > 0 && std::abs((big.bottom - big.top) - 2 * height) <= 2;
            const bool same = plain.bottom - plain.top == height;
            std::fprintf(stderr, "default font size %d, text heights %d at scale 2, %d and %d at scale 1\n",
                         Graphics::GetDefaultFontDescription().GetSize(), big.bottom - big.top, height,
                         plain.bottom - plain.top);
            std::exit(logicalSize && twice && same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ControlFont, ADpiChangeScalesEachControlsFontWhileTheChosenOneStays)
{
    // The value and the target are declared before the controls that refer to them, so they are
    // destroyed after them.
    CRecordingText value;
    Testing::CPlainWidget target("target", nullptr);
    target.SetSize({50, 50});
    ASSERT_TRUE(target.CreateInWidget(m_host));
    const std::vector<CControl> controls = {
        Describe("edit", std::make_shared<CTextEditBoxBase>(&value)),
        Describe("check box", std::make_shared<CFontCheckBox>()),
        Describe("button", std::make_shared<CButton>()),
        Describe("drop-down list", std::make_shared<CDropDownList>()),
        Describe("tab widget", std::make_shared<CTabWidget>()),
    };
    // Kept out of the list because it is created inside the widget it explains, not directly in
    // the host, and after the move only its chosen font is checked.
    auto tooltip = std::make_shared<CTooltip>(0);

    Graphics::CFont chosen(Graphics::GetDefaultFontDescription());
    // The size differs from the default of 12, so a control that ignored SetFont would be noticed.
    const int size = 20;
    chosen.GetDescription().SetSize(size, chosen.GetDescription().GetSizeUnit());
    for (const CControl& control : controls)
    {
        control.setFont(chosen);
        ASSERT_TRUE(control.widget->CreateInWidget(m_host)) << control.name;
        EXPECT_EQ(WindowFontSize(control.widget->GetNativeHandle()), size) << control.name;
    }
    tooltip->SetFont(chosen);
    ASSERT_TRUE(tooltip->CreateInWidget(&target));
    EXPECT_EQ(WindowFontSize(tooltip->GetNativeHandle()), size);

    ASSERT_TRUE(wl::headless::MoveRootToMonitor(m_top, 1));
    wl::headless::Pump();
    for (const CControl& control : controls)
    {
        SCOPED_TRACE(control.name);
        // The window's font has grown from 20 to 30, a scale of 1.5. A control that overwrote its
        // chosen font with the scaled one would return 30 below instead of 20.
        EXPECT_EQ(WindowFontSize(control.widget->GetNativeHandle()), 30);
        ASSERT_NE(control.getFont(), nullptr);
        EXPECT_EQ(control.getFont()->GetDescription().GetSize(), size);
    }
    EXPECT_EQ(tooltip->GetFont()->GetDescription().GetSize(), size);
}
} // namespace
} // namespace Orvik::GUI::Widgets

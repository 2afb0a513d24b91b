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
#include "gui/platform/controls/ControlMessages.h"

#include <functional>
#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CRecordingText;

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

template <class T> CControl Describe(const char* name, std::shared_ptr<T> control)
{
    return {name, control, [control](const Graphics::IFont& font) { control->SetFont(font); },
            [control] { return control->GetFont(); }};
}

int WindowFontSize(wl::HWND window)
{
    Graphics::CFontDescription description;
    Graphics::DescribeNativeFont(reinterpret_cast<wl::HFONT>(wl::SendMessage(window, wl::WM_GETFONT, 0, 0)),
                                 description);
    return description.GetSize();
}

class ControlFont : public Testing::ControlsTest
{
};

TEST_F(ControlFont, ADpiChangeScalesEachControlsFontWhileTheChosenOneStays)
{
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
    auto tooltip = std::make_shared<CTooltip>(0);

    Graphics::CFont chosen(Graphics::GetDefaultFontDescription());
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
        EXPECT_EQ(WindowFontSize(control.widget->GetNativeHandle()), 30);
        ASSERT_NE(control.getFont(), nullptr);
        EXPECT_EQ(control.getFont()->GetDescription().GetSize(), size);
    }
    EXPECT_EQ(tooltip->GetFont()->GetDescription().GetSize(), size);
}
} // namespace
} // namespace Orvik::GUI::Widgets

#include "gui/controls/tests/x11/ControlsX11Test.h"

#include "datamodel/TICaptureValue.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"
#include "graphics/CFont.h"
#include "graphics/CFontDescription.h"
#include "graphics/DefaultFont.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CDropDownList.h"
#include "gui/controls/CTextEditBoxBase.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MouseInput.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::ControlsX11Test;

constexpr unsigned long kFace = 0xF0F0F0;
constexpr unsigned long kPressedFace = 0xA0A0A0;
constexpr unsigned long kWindow = 0xFFFFFF;
constexpr unsigned long kHighlight = 0x0078D7;

// A fixed text for an edit box.
class CFixedText : public DataModel::TICaptureValue<const char*>
{
public:
    const char* GetValue() const override { return "Mg"; }
    void SetValue(const char*) override {}
    Core::IEventProvider& GetValueChangedEvent() override { return m_event; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_event; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_event; }
    bool IsCaptured() const override { return false; }
    void BeginCapture() override {}
    void EndCapture() override {}

private:
    Core::CEventProvider m_event;
};

TEST_F(ControlsX11Test, AClickedButtonIsDrawnReleasedAndAMoveDoesNotPressIt)
{
    CButton button;
    button.SetPosition({20, 20});
    button.SetSize({120, 40});
    ASSERT_TRUE(button.CreateInWidget(host));
    const wl::RECT rect = InRoot(button.GetNativeHandle());
    const int x = rect.left + 6;
    const int y = rect.top + 6;
    ASSERT_TRUE(PumpUntil([&] { return PixelOf(x, y) == kFace; })) << std::hex << PixelOf(x, y);
    wl::RECT screen{};
    wl::GetWindowRect(button.GetNativeHandle(), &screen);
    const std::string inside = std::to_string(screen.left + 30) + " " + std::to_string(screen.top + 20);
    if (!XDoTool("mousemove " + inside + " mousedown 1"))
    {
        GTEST_SKIP() << "xdotool is missing";
    }
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(x, y) == kPressedFace; }))
        << "pressed while the button is down";
    ASSERT_TRUE(XDoTool("mouseup 1"));
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(x, y) == kFace; })) << "released after the click";
    ASSERT_TRUE(XDoTool("mousemove 10 10 mousemove " + inside));
    PumpFor(300);
    EXPECT_EQ(PixelOf(x, y), kFace) << "pressed by a later move";
}

// Enter and Escape reach the open list: Enter picks the highlighted item,
// Escape keeps the selection from before the list opened.
TEST_F(ControlsX11Test, EnterAndEscapeCloseTheOpenList)
{
    const struct
    {
        const char* key;
        int selected;
    } cases[] = {{"Return", 2}, {"Escape", 1}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.key);
        CDropDownList list;
        list.SetPosition({20, 20});
        list.SetSize({150, 24});
        ASSERT_TRUE(list.CreateInWidget(host));
        for (const char* item : {"Zero", "One", "Two"})
        {
            list.AddItem(item);
        }
        list.SetSelectedIndex(1);
        const wl::HWND window = list.GetNativeHandle();
        // A point of the field left of the text, inside the 2-pixel edge:
        // the focused field is highlighted while its list is closed.
        const int x = InRoot(window).left + 6;
        const int y = InRoot(window).top + 5;
        ASSERT_TRUE(PumpUntil([&] { return PixelOf(x, y) == kWindow; }));
        wl::RECT screen{};
        wl::GetWindowRect(window, &screen);
        if (!XDoTool("mousemove " + std::to_string(screen.left + 20) + " " + std::to_string(screen.top + 10) +
                     " click 1"))
        {
            GTEST_SKIP() << "xdotool is missing";
        }
        // The open list holds the mouse capture.
        ASSERT_TRUE(PumpUntil([&] { return wl::GetCapture() != nullptr && PixelOf(x, y) == kWindow; }))
            << "the list did not open";
        ASSERT_EQ(wl::GetFocus(), window);
        ASSERT_TRUE(XDoTool(std::string("key Down ") + test.key));
        EXPECT_TRUE(PumpUntil([&] { return wl::GetCapture() == nullptr && PixelOf(x, y) == kHighlight; }))
            << "the list stayed open; pixel " << std::hex << PixelOf(x, y);
        EXPECT_EQ(list.GetSelectedIndex(), test.selected);
    }
}

// Made first while the server announces 192 DPI, the default font still has
// the logical size: an edit box at scale 2 shows its text as large as one
// with the logical font, twice as large as at scale 1.
class DefaultFontX11Test : public ControlsX11Test
{
protected:
    DefaultFontX11Test() : ControlsX11Test(192) {}

    std::unique_ptr<CTextEditBoxBase> MakeEdit(int y, const Graphics::IFont* font)
    {
        auto edit = std::make_unique<CTextEditBoxBase>(&m_text);
        if (font != nullptr)
        {
            edit->SetFont(*font);
        }
        edit->SetPosition({10, y});
        edit->SetSize({150, 50});
        EXPECT_TRUE(edit->CreateInWidget(host));
        return edit;
    }

    int TextHeight(const CTextEditBoxBase& edit)
    {
        const wl::RECT box = DarkBox(InRoot(edit.GetNativeHandle()));
        return box.bottom - box.top;
    }

    // Measures the text at 192 DPI, then at 96; true when both the logical
    // font and scale 1 agree with the default font.
    bool MeasureAtBothScales()
    {
        const bool scaled = PumpUntil([&] { return wl::GetDpiForWindow(root) == 192; });
        Graphics::CFont logical{Graphics::CFontDescription()};
        logical.GetDescription().SetFaceName("DejaVu Sans");
        logical.GetDescription().SetSize(12, 1);
        const std::unique_ptr<CTextEditBoxBase> reference = MakeEdit(10, &logical);
        const std::unique_ptr<CTextEditBoxBase> byDefault = MakeEdit(70, nullptr);
        int referenceHeight = 0;
        int defaultHeight = 0;
        PumpUntil(
            [&]
            {
                referenceHeight = TextHeight(*reference);
                defaultHeight = TextHeight(*byDefault);
                return referenceHeight > 0 && defaultHeight > 0;
            });
        SetServerDpi(0);
        const bool unscaled = PumpUntil([&] { return wl::GetDpiForWindow(root) == 96; });
        int halfHeight = 0;
        PumpUntil(
            [&]
            {
                halfHeight = TextHeight(*byDefault);
                return halfHeight > 0 && halfHeight < defaultHeight;
            });
        std::fprintf(stderr, "scaled %d, unscaled %d, default size %d, heights %d (logical font), %d, %d\n",
                     scaled, unscaled, Graphics::GetDefaultFontDescription().GetSize(), referenceHeight,
                     defaultHeight, halfHeight);
        const bool same = referenceHeight > 0 && std::abs(defaultHeight - referenceHeight) <= 1;
        const bool half = std::abs(defaultHeight - 2 * halfHeight) <= 2;
        return scaled && unscaled && same && half;
    }

private:
    CFixedText m_text;
};

TEST_F(DefaultFontX11Test, TextAtScaleTwoIsTwiceTheLogicalSize)
{
    // In a fresh process, where the default font does not exist yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool measured = MeasureAtBothScales();
            // The layer goes before the process ends, as after any test.
            TearDown();
            std::exit(measured ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
} // namespace Orvik::GUI::Widgets

/*
 * Checks how a text edit box writes user input to its value and how changes of the value reach the
 * native edit control. Gaining the focus begins a capture on the value, and losing it writes any
 * pending text and ends the capture. The value logs these calls as begin, set and end, which the
 * tests compare in order. Other tests look at the drawn text and at a box destroyed while in use.
 * The box works on a value it does not own, so each test declares the value first to let it
 * outlive the box.
 */
#include "gui/controls/CTextEditBoxBase.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/headless/Snapshot.h"

#include <functional>
#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CCall;
using Testing::CCounter;
using Testing::CRecordingText;
using CBox = CTextEditBoxBase;

class TextEditBox : public Testing::ControlsTest
{
protected:
    std::unique_ptr<CBox> MakeBox(CRecordingText& value)
    {
        auto box = std::make_unique<CBox>(&value);
        box->SetPosition({10, 10});
        box->SetSize({120, 30});
        // A fatal assertion needs a function that returns void, so a failure here is recorded and
        // the box is returned anyway.
        EXPECT_TRUE(box->CreateInWidget(m_host));
        wl::headless::Pump();
        return box;
    }

    static std::string Shown(CBox& box) { return box.GetText(); }
};

struct GestureCase
{
    const char* name;
    bool changeOnType;
    std::function<void()> gesture;
    std::vector<std::string> log;
    int enters;
    const char* shown;
};

TEST_F(TextEditBox, EachGestureWritesTheValueInsideItsCapture)
{
    const auto type = []
    {
        wl::headless::TypeText("ab");
        wl::headless::Pump();
    };
    const auto copy = []
    {
        wl::headless::Key(wl::VK_CONTROL, true);
        wl::headless::Key('C', true, "c");
        wl::headless::Key('C', false);
        wl::headless::Key(wl::VK_CONTROL, false);
        wl::headless::Pump();
    };
    // With change on type off, the text is written once, when the gesture ends. With it on, each
    // character writes the text so far and the end writes it again, hence set:ab twice. Enter ends
    // the capture and begins a new one, which the loss of focus then closes. Delete writes a text
    // even if the box was empty, while Tab and Ctrl+C write nothing.
    const std::vector<GestureCase> cases = {
        {"typing, change on type off", false, type, {"begin", "set:ab", "end"}, 0, "ab"},
        {"typing, change on type on", true, type, {"begin", "set:a", "set:ab", "set:ab", "end"}, 0, "ab"},
        {"Enter",
         false,
         [&]
         {
             type();
             Press(wl::VK_RETURN, "\r");
         },
         {"begin", "set:ab", "end", "begin", "end"},
         1,
         "ab"},
        {"Enter with nothing typed",
         false,
         [] { Press(wl::VK_RETURN, "\r"); },
         {"begin", "end", "begin", "end"},
         1,
         ""},
        {"Tab", false, [] { Press(wl::VK_TAB, "\t"); }, {"begin", "end"}, 0, ""},
        {"Ctrl+C", false, copy, {"begin", "end"}, 0, ""},
        {"Delete", false, [] { Press(wl::VK_DELETE); }, {"begin", "set:", "end"}, 0, ""},
    };
    for (const GestureCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CRecordingText value;
        const std::unique_ptr<CBox> box = MakeBox(value);
        box->SetChangeOnType(test.changeOnType);
        CCounter enters;
        box->GetEnterEvent().AddListener(&enters);
        box->SetFocus(true);
        wl::headless::Pump();
        test.gesture();
        // Taking the focus away closes the open capture, which supplies the last end in each
        // expected log.
        wl::SetFocus(m_top);
        wl::headless::Pump();
        EXPECT_EQ(value.log, test.log);
        EXPECT_EQ(enters.count, test.enters);
        EXPECT_EQ(Shown(*box), test.shown);
        // The counter is declared after the box and dies before it, so it must not stay
        // registered.
        box->GetEnterEvent().RemoveAllOf(&enters);
    }
}

TEST_F(TextEditBox, AValueChangeReachesTheControlOnlyWhenItShowsOtherText)
{
    CRecordingText value("same");
    const std::unique_ptr<CBox> box = MakeBox(value);
    EXPECT_EQ(Shown(*box), "same");
    // Starts after the box exists, so setting the initial text is not counted.
    wl::headless::SpyRecorder spy;
    value.Change("same");
    EXPECT_EQ(spy.Count("Edit", wl::WM_SETTEXT), 0);
    value.Change("other");
    EXPECT_EQ(spy.Count("Edit", wl::WM_SETTEXT), 1);
    EXPECT_EQ(Shown(*box), "other");
    // The control's own change notifications write nothing back.
    EXPECT_TRUE(value.log.empty());
}

TEST_F(TextEditBox, TheTextLiesInsideTheClientAreaOverTheBackgroundColour)
{
    CRecordingText value("WWWW");
    const std::unique_ptr<CBox> box = MakeBox(value);
    box->SetBackgroundColor({40, 200, 40});
    box->SetTextColor({0, 0, 0});
    wl::headless::Pump();
    const wl::headless::Image image = wl::headless::Snapshot(box->GetNativeHandle());
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.DominantColour(nullptr), wl::RGB(40, 200, 40));
    // The text is black and the background has red 40 and green 200, so the background fails both
    // limits and the box encloses text pixels only.
    const wl::RECT text = image.BoundingBox(
        [](wl::COLORREF colour) { return wl::GetRValue(colour) < 30 && wl::GetGValue(colour) < 100; });
    ASSERT_LT(text.left, text.right) << "some text is drawn";
    wl::RECT client{};
    wl::GetClientRect(box->GetNativeHandle(), &client);
    // The image covers the whole window including its border, while the client rectangle starts at
    // 0. Half the difference in width is the border on one side: an image 120 wide with a client
    // area of 116 would give 2.
    const int edge = (image.Width() - client.right) / 2;
    EXPECT_GE(text.left, edge);
    EXPECT_GE(text.top, edge);
    EXPECT_LE(text.right, edge + client.right);
    EXPECT_LE(text.bottom, edge + client.bottom);
}

// The listener deletes the box while the box is still handling the key, so nothing may touch the
// box once the event returns.
TEST_F(TextEditBox, AnEnterListenerMayDestroyTheBox)
{
    CRecordingText value;
    std::unique_ptr<CBox> box = MakeBox(value);
    box->SetChangeOnType(false);
    // Kept aside because the box can no longer be asked for its handle after it is gone.
    const wl::HWND window = box->GetNativeHandle();
    CCall destroy([&] { box.reset(); });
    box->GetEnterEvent().AddListener(&destroy);
    box->SetFocus(true);
    wl::headless::TypeText("x");
    Press(wl::VK_RETURN, "\r");
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(wl::IsWindow(window), 0);
    EXPECT_EQ(value.log, (std::vector<std::string>{"begin", "set:x", "end", "begin", "end"}))
        << "the gesture begun after Enter ends with the box";
}

// No focus change comes first here, so the destructor's path itself has to write the pending x and
// release the capture; otherwise the value would stay captured by a box that no longer exists.
TEST_F(TextEditBox, DestroyingAFocusedBoxEndsItsGesture)
{
    CRecordingText value;
    std::unique_ptr<CBox> box = MakeBox(value);
    box->SetFocus(true);
    wl::headless::TypeText("x");
    wl::headless::Pump();
    box.reset();
    EXPECT_EQ(value.log, (std::vector<std::string>{"begin", "set:x", "end"}));
    EXPECT_FALSE(value.IsCaptured());
}
} // namespace
} // namespace Orvik::GUI::Widgets

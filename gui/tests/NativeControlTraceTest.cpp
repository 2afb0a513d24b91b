/*
 * Follows the messages of a system button wrapped in a framework widget, from creation through
 * destruction to a second creation, and the way its notifications come back to it. The fixture
 * builds a frame window with a content widget inside, and each test creates the button in that
 * content. A spy records the messages with their nesting depth, and the tests compare parts of
 * that record with expected sequences.
 */
#include "gui/CFrameWindow.h"
#include "gui/WindowProperties.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"

#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using wl::headless::SpyExpectation;

// A notification that the parent sends back to the control keeps its number, shifted by the base,
// so the control can tell it from a message meant for itself.
constexpr wl::UINT kReflectedCommand = CWidgetBase::kReflectBase + wl::WM_COMMAND;
constexpr wl::UINT kReflectedNotify = CWidgetBase::kReflectBase + wl::WM_NOTIFY;

// A system push button taken over by a framework widget.
class CNativeButton : public CWidget
{
public:
    bool CreateInWidget(IWidget* parent) override
    {
        return CreateNativeControl(0, "Button", "native", wl::WS_CHILD | wl::BS_PUSHBUTTON, parent);
    }
};

class NativeControlTrace : public Testing::GuiTest
{
protected:
    // A framework child window without a title is named after its class.
    static std::string ChildClass()
    {
        return MakeModuleUniqueName("_Orvik_GUI_ChildWindowClass64_").GetCString();
    }

    // The frame must exist before the content, and the content before a test creates the button.
    // The button's position and size are set while it has no window yet; creation applies them.
    void SetUp() override
    {
        GuiTest::SetUp();
        wl::InitCommonControls();
        content.SetSize({200, 100});
        window.SetTitle("window");
        ASSERT_TRUE(window.CreateNativeWindow(nullptr));
        ASSERT_TRUE(content.CreateInWindow(&window));
        button.SetPosition({10, 10});
        button.SetSize({60, 24});
    }

    bool Expect(const std::vector<SpyExpectation>& expected)
    {
        std::string explanation;
        const bool found = spy.ExpectInOrder(expected, &explanation);
        if (!found)
        {
            // Adds the whole recorded trace to the failure, since the explanation alone does not
            // show what arrived instead.
            ADD_FAILURE() << explanation << "\n" << spy.Describe();
        }
        return found;
    }

    // Declared first and so destroyed last, after the window and both widgets.
    wl::headless::SpyRecorder spy;
    Testing::CTestContent content;
    CNativeButton button;
    CFrameWindow window;
};

TEST_F(NativeControlTrace, CreationAttachesNcDestroyDetachesAndTheControlCreatesAgain)
{
    ASSERT_TRUE(button.CreateInWidget(&content));
    const wl::HWND first = button.GetNativeHandle();
    EXPECT_EQ(GetWidgetBaseFromHandle(first), &button);
    EXPECT_EQ(button.GetSize(), Core::C2DSize(60, 24));
    Expect({{.window = "native", .message = wl::WM_NCCREATE, .depth = 1},
            {.window = "native", .message = wl::WM_CREATE, .depth = 1},
            {.window = "native", .message = wl::WM_SIZE, .depth = 1},
            {.window = "native", .message = wl::WM_MOVE, .depth = 1},
            {.window = "native", .message = wl::WM_SHOWWINDOW, .depth = 1, .wParam = 1}});

    spy.Clear();
    button.DestroySystemObject();
    Expect({{.window = "native", .message = wl::WM_DESTROY, .depth = 1},
            {.window = "native", .message = wl::WM_NCDESTROY, .depth = 1}});
    EXPECT_EQ(button.GetNativeHandle(), nullptr);
    // The old handle is kept for comparison and lookup: it must no longer lead to the widget, and
    // the second creation must yield a different one.
    EXPECT_EQ(GetWidgetBaseFromHandle(first), nullptr);

    ASSERT_TRUE(button.CreateInWidget(&content));
    EXPECT_NE(button.GetNativeHandle(), first);
    EXPECT_EQ(GetWidgetBaseFromHandle(button.GetNativeHandle()), &button);
}

TEST_F(NativeControlTrace, AClickIsReflectedToTheControlButLParamZeroIsNot)
{
    ASSERT_TRUE(button.CreateInWidget(&content));
    const wl::WPARAM clicked = wl::MAKEWPARAM(0, wl::BN_CLICKED);
    const auto control = reinterpret_cast<wl::LPARAM>(button.GetNativeHandle());
    // Handles messages left over from creation before the record is cleared, so that the trace
    // starts with the click.
    wl::headless::Pump();
    spy.Clear();
    wl::headless::MoveToClient(button.GetNativeHandle(), {5, 5});
    wl::headless::Click();
    wl::headless::Pump();
    // The depths show the nesting: the button handles the release at 1, sends WM_COMMAND to its
    // parent at 2, and the parent reflects it to the button at 3 with both parameters unchanged.
    Expect({{.window = "native", .message = wl::WM_LBUTTONDOWN, .depth = 1},
            {.window = "native", .message = wl::WM_LBUTTONUP, .depth = 1},
            {.window = ChildClass(),
             .message = wl::WM_COMMAND,
             .depth = 2,
             .wParam = clicked,
             .lParam = control},
            {.window = "native",
             .message = kReflectedCommand,
             .depth = 3,
             .wParam = clicked,
             .lParam = control}});

    spy.Clear();
    const wl::HWND parent = content.GetNativeHandle();
    // An lParam of 0 names no control in WM_COMMAND and points to no header in WM_NOTIFY, so there
    // is nothing to reflect to.
    wl::SendMessage(parent, wl::WM_COMMAND, clicked, 0);
    wl::SendMessage(parent, wl::WM_NOTIFY, 0, 0);
    EXPECT_EQ(spy.Count("native", kReflectedCommand) + spy.Count("native", kReflectedNotify), 0)
        << spy.Describe();
}
} // namespace
} // namespace Orvik::GUI

/*
 * Runs the modal colour dialog, acts on it from inside its own message loop and checks the colours
 * it reports to a hook and finally returns. Run posts a private message to the parent and then
 * calls ChooseColor, which blocks; when the dialog's loop dispatches that message, the handler
 * passes the active window to the test's step. The step must lead to the dialog closing, otherwise
 * Run does not return. RecordingHook collects its calls in a global list that SetUp empties.
 */
#include "windowing/dialogs/ColorDialog.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/tests/ControlTestFixture.h"

#include <functional>
#include <vector>

namespace wl::testing
{
namespace
{
constexpr UINT kInsideDialog = WM_APP + 4;

// What the hook saw: the control of each WM_COMMAND and the colour then.
struct HookCall
{
    int control;
    COLORREF colour;
};
std::vector<HookCall> g_hookCalls;

// Reads the colour during the WM_COMMAND itself, so each entry holds the value at that moment and
// not the final one. A plain function pointer cannot capture the fixture, hence the global list.
// Returning 0 leaves the message to the dialog's own handling.
UINT_PTR RecordingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
    {
        g_hookCalls.push_back(HookCall{LOWORD(wParam), GetChooseColorCurrent(dialog)});
    }
    return 0;
}

class ColorDialogs : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        g_hookCalls.clear();
    }

    // Runs the dialog; the step runs inside its loop with the dialog.
    BOOL Run(CHOOSECOLOR& record, const std::function<void(HWND dialog)>& step)
    {
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (hwnd == parent && message == kInsideDialog)
                {
                    ownerEnabledInside = IsWindowEnabled(parent) != 0;
                    step(GetActiveWindow());
                    return 0;
                }
                return std::nullopt;
            });
        // Posting matters: the message waits in the queue until the dialog's loop runs, whereas a
        // sent one would run the step before the dialog exists.
        PostMessage(parent, kInsideDialog, 0, 0);
        record.hwndOwner = parent;
        record.lpfnHook = &RecordingHook;
        return ChooseColor(&record);
    }

    static HWND Child(HWND dialog, int id)
    {
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
        {
            if (GetWindowLongPtr(child, GWLP_ID) == id)
            {
                return child;
            }
        }
        return nullptr;
    }

    static void Press(UINT key)
    {
        headless::Key(key, true);
        headless::Key(key, false);
    }

    // Starts as true so that a step that never ran cannot pass for a disabled owner.
    bool ownerEnabledInside = true;
};

TEST_F(ColorDialogs, TheHookSeesEachColourTypedAndOkKeepsTheLast)
{
    CHOOSECOLOR record;
    record.rgbResult = RGB(10, 20, 30);
    record.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK | CC_RGBINIT;
    const BOOL result = Run(record,
                            [](HWND dialog)
                            {
                                EXPECT_EQ(GetChooseColorCurrent(dialog), RGB(10, 20, 30));
                                const HWND red = Child(dialog, IDC_COLOR_RED);
                                EXPECT_EQ(Text(red), "10");
                                SetFocus(red);
                                // Selecting the whole text makes the first digit replace 10; the
                                // field then reads 2, 20 and 200, which gives the three hook calls
                                // expected below.
                                SendMessage(red, EM_SETSEL, 0, -1);
                                headless::TypeText("200");
                                Press(VK_RETURN);
                            });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.rgbResult, RGB(200, 20, 30));
    ASSERT_EQ(g_hookCalls.size(), 3u) << "one call per user change, none for the dialog's own edits";
    EXPECT_EQ(g_hookCalls[0].colour, RGB(2, 20, 30));
    EXPECT_EQ(g_hookCalls[1].colour, RGB(20, 20, 30));
    EXPECT_EQ(g_hookCalls[2].colour, RGB(200, 20, 30));
    EXPECT_EQ(g_hookCalls[2].control, IDC_COLOR_RED);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_NE(IsWindowEnabled(parent), 0);
}

TEST_F(ColorDialogs, TheFieldAndValueBarPickAndCancelLeavesTheResult)
{
    CHOOSECOLOR record;
    record.rgbResult = RGB(10, 20, 30);
    record.Flags = CC_ENABLEHOOK | CC_RGBINIT;
    const BOOL result = Run(record,
                            [](HWND dialog)
                            {
                                // Top-left of the field: red at full saturation, the value kept.
                                headless::MoveToClient(dialog, POINT{10, 10});
                                headless::Click();
                                headless::Pump();
                                // The value is the largest component, 30 for RGB(10, 20, 30), so
                                // fully saturated red at that value is RGB(30, 0, 0).
                                EXPECT_EQ(GetChooseColorCurrent(dialog), RGB(30, 0, 0));
                                // Top of the value bar: full value.
                                headless::MoveToClient(dialog, POINT{205, 10});
                                headless::Click();
                                headless::Pump();
                                EXPECT_EQ(GetChooseColorCurrent(dialog), RGB(255, 0, 0));
                                EXPECT_EQ(Text(Child(dialog, IDC_COLOR_RED)), "255");
                                Press(VK_ESCAPE);
                            });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.rgbResult, RGB(10, 20, 30));
    // The dialog's own update of the red edit and the Escape key add no calls to those of the two
    // clicks.
    ASSERT_EQ(g_hookCalls.size(), 2u);
    EXPECT_EQ(g_hookCalls[0].control, IDC_COLOR_FIELD);
    EXPECT_EQ(g_hookCalls[1].control, IDC_COLOR_VALUE);
    EXPECT_EQ(GetChooseColorCurrent(parent), 0u);
}

TEST_F(ColorDialogs, WithoutTheHookFlagTheHookIsNeverCalled)
{
    // Run fills in lpfnHook regardless, so it is the flag, not set here, that decides whether the
    // hook is called.
    CHOOSECOLOR record;
    const BOOL result = Run(record,
                            [](HWND dialog)
                            {
                                headless::MoveToClient(dialog, POINT{100, 50});
                                headless::Click();
                                headless::Pump();
                                // Posted, so the click is handled once this step has returned to
                                // the dialog's loop and the dialog does not close underneath it.
                                PostMessage(Child(dialog, IDOK), BM_CLICK, 0, 0);
                            });
    EXPECT_EQ(result, 1);
    EXPECT_NE(record.rgbResult, 0u);
    EXPECT_TRUE(g_hookCalls.empty());
}
} // namespace
} // namespace wl::testing

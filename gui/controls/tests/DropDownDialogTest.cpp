/*
 * Runs the modal drop-down dialog on the headless window layer and checks its answers, its layout
 * and its behaviour with an empty list or no window. A run creates the dialog, posts a private
 * message to the owner and then calls Show, which blocks; the dialog's loop delivers that message,
 * and the owner's procedure calls the test's step while the dialog is open. The step must end the
 * dialog with a click or a key, or Show would not return.
 */
#include "gui/controls/CDropDownDialog.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace Orvik::GUI::Dialogs
{
namespace
{
// A child of the dialog by class and, when given, text; null when none.
wl::HWND FindChild(wl::HWND parent, const char* className, const char* text = nullptr)
{
    // Searches depth first: a child is compared before its own children, and its whole subtree
    // before the next sibling. The 64 byte buffers cut longer names, so a text of 64 or more
    // characters can't be matched.
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        char name[64] = {};
        wl::GetClassName(child, name, sizeof(name));
        char caption[64] = {};
        wl::GetWindowText(child, caption, sizeof(caption));
        if (std::string(name) == className && (text == nullptr || std::string(caption) == text))
        {
            return child;
        }
        if (const wl::HWND inner = FindChild(child, className, text))
        {
            return inner;
        }
    }
    return nullptr;
}

class DropDownDialogs : public Testing::GuiTest
{
protected:
    static constexpr wl::UINT kInsideDialog = wl::WM_APP + 11;

    void SetUp() override
    {
        GuiTest::SetUp();
        owner = CreateTopLevel(100, 100, 600, 400);
    }

    // Creates and shows the dialog; the step runs inside its loop.
    bool Run(CDropDownDialog& dialog, int& index, const std::function<void(wl::HWND)>& step)
    {
        // The native window is made anew for each run, which lets one dialog object be run several
        // times in a row.
        dialog.SetTitle("Choose");
        EXPECT_TRUE(dialog.CreateNativeWindow(owner));
        const wl::HWND window = dialog.GetNativeHandle();
        SetProcedure(
            [&, window](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == owner && message == kInsideDialog)
                {
                    step(window);
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        // Posted, not sent: a sent message would run the step right here, before Show has started
        // the loop that the step is meant to act in.
        wl::PostMessage(owner, kInsideDialog, 0, 0);
        // No case expects 99, so an index that Show failed to write would be noticed.
        index = 99;
        return dialog.Show(index);
    }

    static void Click(wl::HWND dialog, const char* caption)
    {
        // Posting lets the step return to the dialog's loop before the button handles the click
        // and closes the window under it.
        wl::PostMessage(FindChild(dialog, "Button", caption), wl::BM_CLICK, 0, 0);
    }

    static void PressEscape()
    {
        wl::headless::Key(wl::VK_ESCAPE, true);
        wl::headless::Key(wl::VK_ESCAPE, false);
    }

    wl::HWND owner = nullptr;
};

TEST_F(DropDownDialogs, TheButtonsAndEscapeDecideTheAnswer)
{
    CDropDownDialog dialog;
    dialog.AddItem("a");
    dialog.AddItem("ccc");
    dialog.AddItem("bb");
    dialog.SetText("Which one?");
    struct Case
    {
        const char* what;
        std::function<void(wl::HWND)> step;
        bool accepted;
        int index;
    };
    // The index is written on refusal too, and the two ways out differ: Cancel reports the entry
    // selected at that moment (2 here), while Escape reports -1. Callers have to look at the
    // returned bool to tell Cancel from Ok.
    const Case cases[] = {
        {"Ok untouched", [](wl::HWND dialog) { Click(dialog, "Ok"); }, true, 0},
        {"Cancel after choosing the third entry",
         [](wl::HWND dialog)
         {
             // The entry is selected by message, as index 2 of the zero-based list, which is "bb".
             wl::SendMessage(FindChild(dialog, "ComboBox"), wl::CB_SETCURSEL, 2, 0);
             Click(dialog, "Cancel");
         },
         false, 2},
        {"Escape", [](wl::HWND) { PressEscape(); }, false, -1},
        {"Enter presses the default button",
         [](wl::HWND)
         {
             wl::headless::Key(wl::VK_RETURN, true, "\r");
             wl::headless::Key(wl::VK_RETURN, false);
         },
         true, 0},
        {"Escape after an accepted run", [](wl::HWND) { PressEscape(); }, false, -1},
    };
    // All cases share one dialog, so its items must survive a run while its selection must not:
    // the Enter case answers 0 although an earlier run had selected entry 2. The last case checks
    // that the accepted answer of the run before it doesn't linger.
    for (const Case& c : cases)
    {
        int index = 0;
        EXPECT_EQ(Run(dialog, index, c.step), c.accepted) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
        // Whichever way the dialog ended, its native window must be gone and the owner must take
        // input again.
        EXPECT_EQ(dialog.GetNativeHandle(), nullptr) << c.what;
        EXPECT_NE(wl::IsWindowEnabled(owner), 0) << c.what;
    }
}

// A child's rectangle in the dialog's client coordinates.
wl::RECT RectIn(wl::HWND dialog, wl::HWND child)
{
    wl::RECT rect{};
    wl::GetWindowRect(child, &rect);
    // Window rectangles are in screen coordinates; a null source window makes MapWindowPoints
    // convert both corners from the screen to the dialog's client area.
    wl::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    wl::MapWindowPoints(nullptr, dialog, corners, 2);
    return wl::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TEST_F(DropDownDialogs, TheWindowFitsTheTextTheListAndTheButtons)
{
    // A long text makes the window wider than the buttons would.
    for (const char* text : {"?", "Choose the plug-in of the module to load"})
    {
        CDropDownDialog dialog;
        dialog.AddItem("first");
        dialog.SetText(text);
        int index = 0;
        Run(dialog, index,
            [this, text](wl::HWND window)
            {
                wl::RECT outer{};
                wl::RECT ownerRect{};
                wl::GetWindowRect(window, &outer);
                wl::GetWindowRect(owner, &ownerRect);
                // Left plus right is twice the centre, so a difference of 1 allows for the half
                // pixel lost when the two widths differ by an odd number.
                EXPECT_LE(std::abs((outer.left + outer.right) - (ownerRect.left + ownerRect.right)), 1)
                    << "centred over the owner: " << text;
                wl::RECT client{};
                wl::GetClientRect(window, &client);
                wl::HWND labelHost = wl::GetWindow(window, wl::GW_CHILD);
                // The label is found by elimination, as the first direct child that is not the
                // combo box, the first button found or the Cancel button.
                while (FindChild(window, "Button") == labelHost ||
                       FindChild(window, "ComboBox") == labelHost ||
                       FindChild(window, "Button", "Cancel") == labelHost)
                {
                    labelHost = wl::GetWindow(labelHost, wl::GW_HWNDNEXT);
                }
                const wl::RECT label = RectIn(window, labelHost);
                const wl::RECT list = RectIn(window, FindChild(window, "ComboBox"));
                const wl::RECT ok = RectIn(window, FindChild(window, "Button", "Ok"));
                const wl::RECT cancel = RectIn(window, FindChild(window, "Button", "Cancel"));
                // A margin of 20 on either side is taken off the client width.
                const int inner = client.right - 40;
                // Two buttons of 75 with a gap of 10 need 160, so a label narrower than that gives
                // a client width of 200, and a wider label sets the width itself.
                EXPECT_EQ(inner, std::max<int>(label.right - label.left, 75 + 10 + 75)) << text;
                EXPECT_EQ(label.top, 10) << text;
                EXPECT_LE(std::abs((label.left - 20) - (client.right - 20 - label.right)), 1)
                    << "centred: " << text;
                EXPECT_EQ(list.left, 20) << text;
                EXPECT_EQ(list.right, client.right - 20) << "across the whole width: " << text;
                // From top to bottom the window stacks a margin of 10, the label, a gap of 5, the
                // list, a gap of 10, the buttons and a margin of 10.
                EXPECT_EQ(list.top, label.bottom + 5) << text;
                EXPECT_EQ(ok.top, list.bottom + 10) << "one more gap before the buttons: " << text;
                EXPECT_EQ(cancel.top, ok.top) << text;
                EXPECT_EQ(cancel.left, ok.right + 10) << text;
                EXPECT_EQ(cancel.right, client.right - 20) << "on the right: " << text;
                EXPECT_EQ(client.bottom, ok.bottom + 10) << text;
                Click(window, "Ok");
            });
    }
}

TEST_F(DropDownDialogs, StorageIsReservedForTheLongestItemAndAnEmptyListAnswersMinusOne)
{
    // The recorder has to exist before the dialog is created, or the storage request sent while
    // the list is being filled would be missed.
    wl::headless::SpyRecorder spy;
    CDropDownDialog dialog;
    dialog.AddItem("a");
    dialog.AddItem("ccc");
    dialog.AddItem(nullptr);
    int index = 0;
    EXPECT_TRUE(Run(dialog, index,
                    [&](wl::HWND window)
                    {
                        // The null item still counts as an entry.
                        EXPECT_EQ(wl::SendMessage(FindChild(window, "ComboBox"), wl::CB_GETCOUNT, 0, 0), 3);
                        Click(window, "Ok");
                    }));
    EXPECT_EQ(index, 0);
    wl::headless::SpyExpectation reserve;
    reserve.window = "ComboBox";
    reserve.message = wl::CB_INITSTORAGE;
    // wParam is the number of items and lParam the length of the longest one: "ccc" gives 3, where
    // the sum of the texts would give 4.
    reserve.wParam = 3;
    reserve.lParam = 3;
    EXPECT_TRUE(spy.ExpectInOrder({reserve})) << spy.Describe();

    {
        // The dialog leaves this scope with its native window created but never shown, so its
        // destructor has to cope with that state.
        CDropDownDialog destroyedOpen;
        destroyedOpen.AddItem("x");
        destroyedOpen.SetText("Gone before it was shown");
        EXPECT_TRUE(destroyedOpen.CreateNativeWindow(owner));
    }
    CDropDownDialog neverCreated;
    index = 5;
    // Without a native window Show refuses at once, yet still overwrites the 5 with -1.
    EXPECT_FALSE(neverCreated.Show(index));
    EXPECT_EQ(index, -1);

    CDropDownDialog empty;
    // Ok on an empty list counts as accepted, so a true result doesn't promise a usable index.
    EXPECT_TRUE(Run(empty, index, [](wl::HWND window) { Click(window, "Ok"); }));
    EXPECT_EQ(index, -1);
}
} // namespace
} // namespace Orvik::GUI::Dialogs

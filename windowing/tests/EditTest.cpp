/*
 * Drives an edit control with simulated keys, mouse and messages, then checks its text, selection,
 * notifications, clipboard use and pixels. Each test starts from a focused, empty edit with a
 * cleared spy. Simulated input is pumped before results are read, while SendMessage and
 * SetWindowText are checked straight after the call. Handlers installed by a test watch what the
 * parent is sent.
 */
#include "windowing/core/Geometry.h"
#include "windowing/core/Window.h"
#include "windowing/tests/ControlTestFixture.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <future>
#include <thread>

namespace wl::testing
{
namespace
{
class Edits : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The rectangle gives a control 200 wide and 24 high, the limits the drawing tests compare
        // against.
        edit = Control(WC_EDIT, "", ES_AUTOHSCROLL, RECT{10, 10, 210, 34});
        SetFocus(edit);
        // Pumping before the clear keeps messages from creation and focusing out of the counts a
        // test makes.
        headless::Pump();
        spy.Clear();
    }

    // Offsets count bytes of the UTF-8 text, not characters; the message writes both through the
    // pointers it is given.
    std::pair<DWORD, DWORD> Selection()
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    HWND edit = nullptr;
};

TEST_F(Edits, EveryChangeAndSetTextNotifyUpdateThenChangeWithTheTextAlreadyChanged)
{
    std::vector<std::string> textsAtUpdate;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == parent && message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE)
            {
                // Reading the text inside the notification proves that the change is already in
                // place when EN_UPDATE arrives.
                textsAtUpdate.push_back(Text(edit));
            }
            return std::nullopt;
        });
    headless::TypeText("ab");
    headless::Pump();
    EXPECT_EQ(Commands(edit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    // Clears only the spy; textsAtUpdate goes on collecting, which is why it ends with the typed
    // texts and "xyz".
    spy.Clear();
    SetWindowText(edit, "xyz");
    EXPECT_EQ(Commands(edit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(textsAtUpdate, (std::vector<std::string>{"a", "ab", "xyz"}));
    spy.Clear();
    // A single-line edit gets characters for Return and Tab but must neither insert them nor
    // notify.
    headless::Key(VK_RETURN, true, "\r");
    headless::Key(VK_RETURN, false);
    headless::Key(VK_TAB, true, "\t");
    headless::Key(VK_TAB, false);
    headless::Pump();
    EXPECT_TRUE(Commands(edit).empty());
    EXPECT_EQ(Text(edit), "xyz");
}

TEST_F(Edits, TakesWholeCharactersAndSelectsWithShiftArrowsAndTheMouse)
{
    // The characters take 1, 2, 4 and 1 bytes, so they start at 0, 1, 3 and 7 and the text ends at
    // 8. Two steps left from 8 pass 7 and reach 3, giving the selection 3 to 8.
    headless::TypeText("a\xC3\xA9\xF0\x9F\x98\x80z");
    headless::Pump();
    EXPECT_EQ(Text(edit), "a\xC3\xA9\xF0\x9F\x98\x80z");
    headless::Key(VK_SHIFT, true);
    for (int i = 0; i < 2; ++i)
    {
        headless::Key(VK_LEFT, true);
        headless::Key(VK_LEFT, false);
    }
    headless::Key(VK_SHIFT, false);
    headless::Pump();
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{3, 8}));
    // With a selection, backspace removes all of it, here bytes 3 to 8, and not just one
    // character.
    headless::Key(VK_BACK, true, "\b");
    headless::Key(VK_BACK, false);
    headless::Pump();
    EXPECT_EQ(Text(edit), "a\xC3\xA9");
    // Offset 2 lies inside the two-byte character that starts at 1, so the start moves back to 1.
    SendMessage(edit, EM_SETSEL, 2, 3);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{1, 3})) << "offsets snap to code points";
    // An end of -1 means the end of the text, here 3.
    SendMessage(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 3}));

    SetWindowText(edit, "mmmmmmmm");
    // The press lands before the first character and the release beyond the last, so the drag
    // covers all eight.
    headless::MoveToClient(edit, POINT{1, 10});
    headless::Button(0, true);
    headless::MoveToClient(edit, POINT{190, 10});
    headless::Button(0, false);
    headless::Pump();
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 8}));
    // A click without a drag collapses the selection at the point clicked.
    ClickAt(edit, POINT{1, 10});
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 0}));
}

LRESULT CALLBACK_BlockPaste(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Holds the procedure that SetWindowLongPtr returned; the subclass forwards every message it does
// not swallow to it.
WNDPROC g_editProcedure = nullptr;
int g_pastesSeen = 0;

LRESULT CALLBACK_BlockPaste(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ctrl+V arrives as the control character 0x16, which is 'V' (0x56) with only its low five
    // bits kept. Returning without forwarding keeps the edit from ever seeing it.
    if (message == WM_CHAR && wParam == 0x16)
    {
        ++g_pastesSeen;
        return 0;
    }
    return CallWindowProc(g_editProcedure, hwnd, message, wParam, lParam);
}

TEST_F(Edits, CopyPasteCutAndUndoActOnControlCharactersASubclassSeesFirst)
{
    SetWindowText(edit, "hello");
    SendMessage(edit, EM_SETSEL, 0, -1);
    Chord(VK_CONTROL, 'C', "c");
    // End drops the selection and puts the caret last, so the paste appends; otherwise it would
    // replace "hello" with itself.
    headless::Key(VK_END, true);
    headless::Key(VK_END, false);
    headless::Pump();
    Chord(VK_CONTROL, 'V', "v");
    EXPECT_EQ(Text(edit), "hellohello");
    Chord(VK_CONTROL, 'Z', "z");
    EXPECT_EQ(Text(edit), "hello");
    Chord(VK_CONTROL, 'A', "a");
    Chord(VK_CONTROL, 'X', "x");
    EXPECT_EQ(Text(edit), "");

    g_pastesSeen = 0;
    g_editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CALLBACK_BlockPaste)));
    // The clipboard still holds the cut "hello", so a paste that got past the subclass would show
    // in the text.
    Chord(VK_CONTROL, 'V', "v");
    EXPECT_EQ(g_pastesSeen, 1);
    EXPECT_EQ(Text(edit), "");
}

// Copy and paste go through the clipboard other code reads; a cut whose copy
// fails (the clipboard held by another thread) keeps the selection.
TEST_F(Edits, CopyAndPasteUseTheClipboardAndAFailedCutKeepsTheText)
{
    SetWindowText(edit, "caf\xC3\xA9");
    SendMessage(edit, EM_SETSEL, 0, -1);
    Chord(VK_CONTROL, 'C', "c");
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::string copied;
    // The block belongs to the clipboard, so its text is copied out before EmptyClipboard discards
    // it.
    HGLOBAL block = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(ReadUnicodeText(GlobalLock(block), GlobalSize(block), copied));
    GlobalUnlock(block);
    Bytes text;
    ASSERT_TRUE(MakeUnicodeText("pasted", text));
    EmptyClipboard();
    // The clipboard takes over the new block, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, GlobalFromBytes(text.data(), text.size()));
    CloseClipboard();
    EXPECT_EQ(copied, "caf\xC3\xA9");

    Chord(VK_CONTROL, 'V', "v");
    EXPECT_EQ(Text(edit), "pasted");

    // One promise reports that the thread holds the clipboard, the other lets it go. Without the
    // first wait, the cut could run before the clipboard is held and succeed.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder(
        [&]
        {
            OpenClipboard(nullptr);
            held.set_value();
            release.get_future().wait();
            CloseClipboard();
        });
    held.get_future().wait();
    Chord(VK_CONTROL, 'A', "a");
    Chord(VK_CONTROL, 'X', "x");
    release.set_value();
    holder.join();
    EXPECT_EQ(Text(edit), "pasted");
}

TEST_F(Edits, PaintAsksTheParentForColoursAndDrawsTextInsideTheClientArea)
{
    const HBRUSH green = CreateSolidBrush(kGreen);
    std::vector<UINT> asked;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == parent && (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC))
            {
                asked.push_back(message);
                SetTextColor(reinterpret_cast<HDC>(wParam), kBlue);
                return reinterpret_cast<LRESULT>(green);
            }
            return std::nullopt;
        });
    SetWindowText(edit, "WWWW");
    // An edit shows its caret only with the focus, so moving the focus away leaves just the text
    // as ink. The text and focus changes must together cause a single colour request.
    SetFocus(parent);
    headless::Pump();
    EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLOREDIT}));
    const headless::Image image = headless::Snapshot(edit);
    EXPECT_EQ(image.DominantColour(nullptr), kGreen);
    const RECT ink = image.BoundingBox(headless::IsColour(kBlue));
    EXPECT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 0);
    EXPECT_GE(ink.top, 0);
    EXPECT_LE(ink.right, 200);
    EXPECT_LE(ink.bottom, 24);

    asked.clear();
    SendMessage(edit, EM_SETREADONLY, 1, 0);
    headless::Pump();
    EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLORSTATIC}));
    asked.clear();
    // Read-only is cleared and the edit disabled before the next pump, so the static colour
    // request can only come from the disabled state.
    SendMessage(edit, EM_SETREADONLY, 0, 0);
    EnableWindow(edit, 0);
    headless::Pump();
    EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLORSTATIC})) << "disabled";
    EXPECT_GT(headless::Snapshot(edit).CountPixels(nullptr, headless::IsColour(GetSysColor(COLOR_GRAYTEXT))),
              5);
    // A disabled edit draws in the system's grey and ignores the blue the parent set.
    EXPECT_EQ(headless::Snapshot(edit).CountPixels(nullptr, headless::IsColour(kBlue)), 0);
    // The handler returns this brush for each paint, so it is deleted only after the last
    // snapshot.
    DeleteObject(ToObject(green));
}
TEST_F(Edits, ScrollsHorizontallyToKeepTheCaretInView)
{
    // The spaces make the text wider than the control, so "ab" and "cd" cannot both be in view.
    SetWindowText(edit, ("ab" + std::string(120, ' ') + "cd").c_str());
    SetFocus(parent);
    headless::Pump();
    // Dark pixels count as ink; a low green value picks them out from a light background.
    const auto ink = [&]
    { return headless::Snapshot(edit).BoundingBox([](COLORREF colour) { return GetGValue(colour) < 100; }); };
    const RECT start = ink();
    EXPECT_LT(start.right, 40);
    SetFocus(edit);
    headless::Key(VK_END, true);
    headless::Key(VK_END, false);
    headless::Pump();
    SetFocus(parent);
    headless::Pump();
    // The scroll position must survive the loss of focus. A left edge beyond 150 also shows that
    // "ab" has scrolled out, since it would otherwise widen the box to the left.
    const RECT end = ink();
    EXPECT_GT(end.left, 150);
    EXPECT_LE(end.right, 200);
}
} // namespace
} // namespace wl::testing

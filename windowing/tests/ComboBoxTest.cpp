/*
 * Checks a drop-down list combo box by the notifications its parent receives, the resulting
 * selection and a few telling pixels. SetUp builds one box with three items and selects the middle
 * one, so the selection can move either way, then clears the spy to keep creation out of later
 * counts. Tests open the list with a click on the field and pick rows through Row, whose
 * coordinates continue below the field in the combo's own client space.
 */
#include "windowing/core/Geometry.h"
#include "windowing/gdi/TextDrawing.h"
#include "windowing/tests/ControlTestFixture.h"

#include <functional>

namespace wl::testing
{
namespace
{
class ComboBoxes : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        combo = Control(WC_COMBOBOX, "", CBS_DROPDOWNLIST, RECT{10, 10, 160, 34});
        EXPECT_EQ(SendMessage(combo, CB_INITSTORAGE, 20, 200) >= 20, true);
        for (const char* item : {"Zero", "One", "Two"})
        {
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        headless::Pump();
        const HDC hdc = GetDC(combo);
        TEXTMETRIC metrics;
        GetTextMetrics(hdc, &metrics);
        ReleaseDC(combo, hdc);
        // Row builds on this height: 24 is the closed field (34 - 10), and one more pixel precedes
        // the first row. With a tmHeight of 16 a row is 20 high, so the centre of row 2 is at 24 +
        // 1 + 40 + 10 = 75.
        rowHeight = metrics.tmHeight + 4;
        spy.Clear();
    }

    // The centre of a list row, in the combo box's client coordinates.
    POINT Row(int index) const { return POINT{40, 24 + 1 + index * rowHeight + rowHeight / 2}; }

    HWND combo = nullptr;
    int rowHeight = 0;
};

TEST_F(ComboBoxes, NotificationOrdersOfPicksCancelsAndKeys)
{
    const auto open = [&] { ClickAt(combo, POINT{20, 10}); };
    // CBN_SELENDOK or CBN_SELENDCANCEL reports how an open list ended; CBN_SELCHANGE follows an
    // accepted choice only if the item differs. An arrow key on the closed field changes the
    // selection without an end code, and CB_SETCURSEL sends nothing.
    const struct
    {
        const char* what;
        std::function<void()> act;
        std::vector<WORD> expected;
        LRESULT selection;
    } cases[] = {
        {"pick another",
         [&]
         {
             open();
             ClickAt(combo, Row(2));
         },
         {CBN_SELENDOK, CBN_SELCHANGE},
         2},
        {"pick the same",
         [&]
         {
             open();
             ClickAt(combo, Row(1));
         },
         {CBN_SELENDOK},
         1},
        {"Escape",
         [&]
         {
             open();
             Chord(VK_DOWN, VK_ESCAPE);
         },
         {CBN_SELENDCANCEL},
         1},
        {"click outside",
         [&]
         {
             open();
             ClickAt(parent, POINT{250, 150});
         },
         {CBN_SELENDCANCEL},
         1},
        {"keys in the open list",
         [&]
         {
             open();
             Chord(VK_DOWN, VK_RETURN);
         },
         {CBN_SELENDOK, CBN_SELCHANGE},
         2},
        {"arrow on the closed field", [&] { Chord(VK_SHIFT, VK_DOWN); }, {CBN_SELCHANGE}, 2},
        {"CB_SETCURSEL is silent", [&] { SendMessage(combo, CB_SETCURSEL, 0, 0); }, {}, 0},
        {"-1 clears", [&] { SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); }, {}, CB_ERR},
    };
    for (const auto& test : cases)
    {
        // Earlier cases leave other selections behind, so each starts again from item 1; the spy
        // is cleared after the focus change to keep its messages out.
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        SetFocus(combo);
        headless::Pump();
        spy.Clear();
        test.act();
        EXPECT_EQ(Commands(combo), test.expected) << test.what;
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), test.selection) << test.what;
    }
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

// The focused field is highlighted while its list is closed, however the
// list closed.
TEST_F(ComboBoxes, AClosedListLeavesTheFieldHighlighted)
{
    const struct
    {
        const char* what;
        std::function<void()> close;
    } cases[] = {
        {"Escape", [&] { Chord(VK_DOWN, VK_ESCAPE); }},
        {"Enter", [&] { Chord(VK_DOWN, VK_RETURN); }},
        {"a click on the field",
         [&] {
             ClickAt(combo, POINT{20, 10});
         }},
    };
    for (const auto& test : cases)
    {
        ClickAt(combo, POINT{20, 10});
        headless::Pump();
        // This must hold before closing: the pixel shows the plain field colour while the list is
        // open, so the highlight seen later comes from the close.
        ASSERT_EQ(headless::Snapshot(combo).Pixel(4, 3), GetSysColor(COLOR_WINDOW)) << test.what;
        test.close();
        headless::Pump();
        EXPECT_EQ(headless::Snapshot(combo).Pixel(4, 3), GetSysColor(COLOR_HIGHLIGHT)) << test.what;
    }
}

TEST_F(ComboBoxes, TheWheelChangesTheSelectionOnlyWithFocus)
{
    // The pointer is over the combo but the focus is elsewhere, so the wheel message must be
    // passed up to the parent.
    SetFocus(parent);
    headless::MoveToClient(combo, POINT{20, 10});
    headless::Wheel(-120);
    headless::Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(spy.Count("P", WM_MOUSEWHEEL), 1) << "left to the parent";
    SetFocus(combo);
    headless::Wheel(-120);
    headless::Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // The spy was not cleared between the two turns, so the single code also shows that the
    // unfocused one sent none.
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_SELCHANGE}));
}

TEST_F(ComboBoxes, AParentThatDestroysTheComboOnItsChoiceLeavesNoTrace)
{
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            // CBN_SELENDOK comes before CBN_SELCHANGE, and row 0 differs from the selected item 1,
            // so the combo must notice its own destruction before the second notification.
            if (hwnd == parent && message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK)
            {
                DestroyWindow(combo);
            }
            return std::nullopt;
        });
    ClickAt(combo, POINT{20, 10});
    ClickAt(combo, Row(0));
    EXPECT_FALSE(IsWindow(combo));
    headless::Pump();
}
TEST_F(ComboBoxes, ScrollBarStylesGoToTheListAndTheEdgeIsDrawn)
{
    const HWND framed = CreateWindowEx(WS_EX_CLIENTEDGE, WC_COMBOBOX, "",
                                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 100, 150,
                                       24, parent, nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(framed, &client);
    // The edge takes two pixels per side, giving 146 by 20; WS_VSCROLL takes no width from the
    // field.
    EXPECT_EQ(client.right, 150 - 4);
    EXPECT_EQ(client.bottom, 24 - 4);
    headless::Pump();
    const headless::Image image = headless::Snapshot(framed);
    EXPECT_EQ(image.Pixel(0, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(image.Pixel(149, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(image.Pixel(1, 10), GetSysColor(COLOR_BTNFACE));
}
} // namespace
} // namespace wl::testing

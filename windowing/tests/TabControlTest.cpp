/*
 * Tests the tab control's selection rules and the image lists it can use. The fixture builds three
 * tabs and records the WM_NOTIFY codes the parent gets; its handler can also refuse a change. Rows
 * of the selection test compare those codes and the resulting index after a user action or a
 * program message. The image list test follows a list from creation through use by the control to
 * its destruction.
 */
#include "windowing/controls/ImageList.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/tests/ControlTestFixture.h"

#include <functional>

namespace wl::testing
{
namespace
{
class TabControls : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        tabs = Control(WC_TABCONTROL, "", WS_TABSTOP, RECT{0, 0, 280, 150});
        for (const char* text : {"First", "Second", "Third"})
        {
            TCITEM item;
            item.mask = TCIF_TEXT | TCIF_IMAGE;
            item.pszText = text;
            // Index 99 is past the end, so each tab is appended and the order stays First, Second,
            // Third.
            SendMessage(tabs, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
        }
        // The handler is installed after the tabs are inserted, so codes holds nothing from
        // building the control.
        TestWindows::SetHandler(
            [this](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
            {
                if (hwnd != parent || message != WM_NOTIFY)
                {
                    return std::nullopt;
                }
                const auto* const header = reinterpret_cast<const NMHDR*>(lParam);
                codes.push_back(header->code);
                EXPECT_EQ(header->hwndFrom, tabs);
                EXPECT_EQ(header->idFrom, 7u);
                // A result of 1 to TCN_SELCHANGING refuses the change, so TCN_SELCHANGE does not
                // follow and the selection stays.
                return header->code == TCN_SELCHANGING && veto ? 1 : 0;
            });
        headless::Pump();
    }

    HWND tabs = nullptr;
    // Notification codes in order of arrival, cleared before each action.
    std::vector<UINT> codes;
    // Read by the handler when a notification comes in, so it must be set before the action runs.
    bool veto = false;
};

TEST_F(TabControls, UserChangesAskFirstAndProgramChangesAreSilent)
{
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab is selected";
    // User changes give TCN_SELCHANGING and then TCN_SELCHANGE. Clicking the selected tab,
    // pressing Left on the first one (there is no wrap to the last) or clicking the page at y 100
    // changes nothing and sends nothing. TCM_SETCURSEL moves the selection without either code.
    const struct
    {
        const char* what;
        bool veto;
        std::function<void()> act;
        std::vector<UINT> expected;
        LRESULT selection;
    } cases[] = {
        {"click on the second tab",
         false,
         [&] {
             ClickAt(tabs, POINT{60, 10});
         },
         {TCN_SELCHANGING, TCN_SELCHANGE},
         1},
        {"vetoed click",
         true,
         [&] {
             ClickAt(tabs, POINT{60, 10});
         },
         {TCN_SELCHANGING},
         0},
        {"click on the selected tab",
         false,
         [&] {
             ClickAt(tabs, POINT{5, 10});
         },
         {},
         0},
        {"Right", false, [&] { Chord(VK_SHIFT, VK_RIGHT); }, {TCN_SELCHANGING, TCN_SELCHANGE}, 1},
        {"Left at the first tab", false, [&] { Chord(VK_SHIFT, VK_LEFT); }, {}, 0},
        {"click on the page",
         false,
         [&] {
             ClickAt(tabs, POINT{60, 100});
         },
         {},
         0},
        {"TCM_SETCURSEL", false, [&] { SendMessage(tabs, TCM_SETCURSEL, 2, 0); }, {}, 2},
    };
    for (const auto& test : cases)
    {
        // Every row starts at tab 0 with the focus on the control. The codes are cleared after the
        // pump, so notifications from this preparation do not count.
        SendMessage(tabs, TCM_SETCURSEL, 0, 0);
        SetFocus(tabs);
        headless::Pump();
        codes.clear();
        veto = test.veto;
        test.act();
        EXPECT_EQ(codes, test.expected) << test.what;
        EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), test.selection) << test.what;
    }
    EXPECT_EQ(SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0), 1);
    // With no tabs left there is no selection, which is reported as -1.
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(TabControls, ImageListsStoreEachImageOfAStrip)
{
    // Room for 5 images at first, so the sixth one below makes the list grow.
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLORDDB, 5, 4);
    ASSERT_NE(images, nullptr);
    const HBITMAP strip = CreateCompatibleBitmap(nullptr, 48, 16);
    // The 48 pixel strip holds three 16 pixel images. Add returns the index of the first new one:
    // 0, then 3, for a total of 6.
    EXPECT_EQ(ImageList_Add(images, strip, nullptr), 0);
    EXPECT_EQ(ImageList_Add(images, strip, nullptr), 3);
    EXPECT_EQ(ImageList_GetImageCount(images), 6);
    // The result is the previous list, and the control had none.
    EXPECT_EQ(SendMessage(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);
    headless::Pump();
    EXPECT_EQ(ImageList_Destroy(images), 1);
    // The handle is dead after the destroy, so adding through it fails with -1.
    EXPECT_EQ(ImageList_Add(images, strip, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLORDDB, 1, 1), nullptr);
    // Adding copied the pixels, so the strip still belongs to the test.
    DeleteObject(ToObject(strip));
}
} // namespace
} // namespace wl::testing

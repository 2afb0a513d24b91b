/*
 * Drives the drop-down list with simulated clicks and keys and checks what it reports, when it
 * draws and what happens when a listener destroys it. Make builds a list of three entries with
 * index 1 selected and pumps the messages this causes, so a test starts from a settled window. One
 * test watches the raw handler calls through a logging subclass; others listen to the selection
 * event of the ready-made list. Both views must stay silent when code changes the selection.
 */
#include "gui/controls/CDropDownList.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/TextDrawing.h"

#include <functional>
#include <memory>
#include <string>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CCall;
using Testing::CCounter;

// Logs each call of its handler: "ok", "change:<index>", "cancel".
class CLoggingList : public CDropDownListWidgetBase, public IDropDownListEventsHandler
{
public:
    // The list is its own handler, so the calls land in its log in the order in which they were
    // made.
    IDropDownListEventsHandler& GetEventsHandler() override { return *this; }
    void OnSelectionEndOk() override { log.push_back("ok"); }
    void OnSelectionChange(std::int32_t index) override { log.push_back("change:" + std::to_string(index)); }
    void OnSelectionEndCancel() override { log.push_back("cancel"); }

    std::vector<std::string> log;
};

class DropDownList : public Testing::ControlsTest
{
protected:
    template <class T> std::unique_ptr<T> Make()
    {
        auto list = std::make_unique<T>();
        list->SetPosition({10, 10});
        list->SetSize({150, 24});
        // Creation comes before the items, because AddItem fails while the list has no native
        // window.
        EXPECT_TRUE(list->CreateInWidget(m_host));
        for (const char* item : {"Zero", "One", "Two"})
        {
            list->AddItem(item);
        }
        // Starting at the middle entry leaves room to move both ways, and an unchanged 1 can't be
        // confused with the first entry or with no selection.
        list->SetSelectedIndex(1);
        wl::headless::Pump();
        return list;
    }

    // A click on the field toggles the list, so a second call closes it again without a choice.
    static void Open(wl::HWND list) { ClickAt(list, {20, 8}); }

    // Clicks the centre of a row of the open list, below the field.
    static void PickRow(wl::HWND list, int index)
    {
        const wl::HDC hdc = wl::GetDC(list);
        // The list's own font is selected for measuring because the row height depends on it; the
        // previous font goes back in before the context is released.
        const wl::HGDIOBJ previous = wl::SelectObject(
            hdc, wl::ToObject(reinterpret_cast<wl::HFONT>(wl::SendMessage(list, wl::WM_GETFONT, 0, 0))));
        wl::TEXTMETRIC metrics;
        wl::GetTextMetrics(hdc, &metrics);
        wl::SelectObject(hdc, previous);
        wl::ReleaseDC(list, hdc);
        const int rowHeight = metrics.tmHeight + 4;
        wl::RECT rect{};
        wl::GetWindowRect(list, &rect);
        // Aims at the middle of the row: with a text height of 16 a row is 20 high, and index 2 is
        // clicked 1 + 40 + 10 = 51 pixels below the field.
        wl::headless::MoveTo({rect.left + 30, rect.bottom + 1 + index * rowHeight + rowHeight / 2});
        wl::headless::Click();
        wl::headless::Pump();
    }
};

TEST_F(DropDownList, TheUsersPicksAndCancelsReachTheHandlerCodeChangesDoNot)
{
    // An accepted choice logs "ok" before the change, and picking the entry already selected logs
    // "ok" alone. An arrow key on the closed field changes the selection with no "ok", while in
    // the open list the move stays unreported until Enter confirms it or Escape takes it back to
    // 1.
    const struct
    {
        const char* what;
        std::function<void(wl::HWND)> act;
        std::vector<std::string> log;
        int selected;
    } cases[] = {
        {"pick another",
         [](wl::HWND list)
         {
             Open(list);
             PickRow(list, 2);
         },
         {"ok", "change:2"},
         2},
        {"pick the same",
         [](wl::HWND list)
         {
             Open(list);
             PickRow(list, 1);
         },
         {"ok"},
         1},
        {"close without choosing",
         [](wl::HWND list)
         {
             Open(list);
             Open(list);
         },
         {"cancel"},
         1},
        {"arrow on the closed field",
         [](wl::HWND list)
         {
             wl::SetFocus(list);
             Press(wl::VK_DOWN);
         },
         {"change:2"},
         2},
        {"Enter in the open list",
         [](wl::HWND list)
         {
             Open(list);
             Press(wl::VK_DOWN);
             Press(wl::VK_RETURN, "\r");
         },
         {"ok", "change:2"},
         2},
        {"Escape in the open list",
         [](wl::HWND list)
         {
             Open(list);
             Press(wl::VK_DOWN);
             Press(wl::VK_ESCAPE, "\x1b");
         },
         {"cancel"},
         1},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A new list for each case starts with an empty log; the exact comparison below also shows
        // that the selection made by Make was not logged.
        const std::unique_ptr<CLoggingList> list = Make<CLoggingList>();
        test.act(list->GetNativeHandle());
        EXPECT_EQ(list->log, test.log);
        EXPECT_EQ(list->GetSelectedIndex(), test.selected);
        EXPECT_EQ(wl::SendMessage(list->GetNativeHandle(), wl::WM_GETDLGCODE, 0, 0) & wl::DLGC_WANTALLKEYS, 0)
            << "the list is closed";
        list->log.clear();
        // Neither selecting another entry nor clearing the selection with -1 may reach the handler
        // when code does it.
        list->SetSelectedIndex(0);
        list->SetSelectedIndex(-1);
        EXPECT_TRUE(list->log.empty());
        EXPECT_EQ(list->GetSelectedIndex(), -1);
    }
}

TEST_F(DropDownList, TheListNotifiesItsEventOncePerChange)
{
    const std::unique_ptr<CDropDownList> list = Make<CDropDownList>();
    CCounter changes;
    list->GetSelectionChangedEvent().AddListener(&changes);
    Open(list->GetNativeHandle());
    PickRow(list->GetNativeHandle(), 0);
    EXPECT_EQ(changes.count, 1);
    // Opening and closing without a choice and then selecting from code must both leave the count
    // at 1.
    Open(list->GetNativeHandle());
    Open(list->GetNativeHandle());
    list->SetSelectedIndex(2);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(list->GetItemCount(), 3);
    // AddItem answers the index of the new entry, 3 after the existing 0 to 2, and an empty text
    // is an entry like the others.
    EXPECT_EQ(list->AddItem(""), 3);
    list->RemoveAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    // The counter is destroyed before the list, so it is taken off the event while both still
    // exist.
    list->GetSelectionChangedEvent().RemoveAllOf(&changes);
}

TEST_F(DropDownList, ItemsNeedTheWindow)
{
    CDropDownList list;
    // The item is refused, not kept for later: the list is still empty once its window has been
    // created.
    EXPECT_EQ(list.AddItem("Zero"), wl::CB_ERR);
    EXPECT_EQ(list.GetItemCount(), 0);
    ASSERT_TRUE(list.CreateInWidget(m_host));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
}

TEST_F(DropDownList, AListCreatedHiddenDrawsOnceShown)
{
    CDropDownList list;
    list.SetVisible(false);
    list.SetSize({150, 24});
    ASSERT_TRUE(list.CreateInWidget(m_host));
    list.AddItem("Zero");
    list.SetSelectedIndex(0);
    // Recording starts after the setup, so the zero count covers only what the pump does while the
    // list is hidden.
    wl::headless::SpyRecorder spy;
    wl::headless::Pump();
    EXPECT_EQ(spy.Count("ComboBox", wl::WM_PAINT), 0);
    list.SetVisible(true);
    wl::headless::Pump();
    wl::headless::SpyExpectation redraw;
    redraw.window = "ComboBox";
    redraw.message = wl::WM_SETREDRAW;
    // Redrawing has to be switched on (wParam 1) before the first paint, and the expectation
    // checks that order.
    redraw.wParam = 1;
    wl::headless::SpyExpectation paint;
    paint.window = "ComboBox";
    paint.message = wl::WM_PAINT;
    EXPECT_TRUE(spy.ExpectInOrder({redraw, paint})) << spy.Describe();
    EXPECT_NE(wl::IsWindowVisible(list.GetNativeHandle()), 0);
}

TEST_F(DropDownList, ASelectionListenerMayDestroyTheList)
{
    std::unique_ptr<CDropDownList> list = Make<CDropDownList>();
    const wl::HWND window = list->GetNativeHandle();
    // The listener deletes the list in the middle of its own notification, so the code that raised
    // the event must not touch the list afterwards. The window handle was saved earlier because
    // the pointer is null by then.
    CCall destroy([&] { list.reset(); });
    list->GetSelectionChangedEvent().AddListener(&destroy);
    Open(window);
    PickRow(window, 2);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(wl::IsWindow(window), 0);
    // Messages still queued for the destroyed window are run here, where a late use of the list
    // could show up.
    wl::headless::Pump();
}
} // namespace
} // namespace Orvik::GUI::Widgets

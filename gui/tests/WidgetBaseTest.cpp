/*
 * Checks how widget adapters attach to plain windows and what they then do with messages. Most
 * tests create windows with the fixture's class and call GetOrCreate, which puts an adapter in
 * front of the window's own procedure. A message sent afterwards can be followed in three places:
 * the list kept by the recording procedure, the listener on the widget's event provider, and the
 * result handed back to the sender. The last test leaves messages aside and walks the children of
 * an adapted parent, first from the bottom up and then from the top down.
 */
#include "foundation/core/ICommand.h"
#include "foundation/core/TIArgCommand.h"
#include "gui/CCursor.h"
#include "gui/CWidgetAdapter.h"
#include "gui/CWidgetIterator.h"
#include "gui/IEvent.h"
#include "gui/INativeEvent.h"
#include "gui/WindowProperties.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/WindowProps.h"
#include "windowing/headless/SpyRecorder.h"
#include "gui/tests/GuiTestFixture.h"

#include <functional>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

class CMessageCounter : public Core::TIArgCommand<const IEvent&>
{
public:
    // Keeps just the message number, so nothing refers to the event after the call. The order of
    // the vector is the order of delivery.
    void Execute(const IEvent& event) override { messages.push_back(event.GetNativeEvent().GetMessage()); }

    std::vector<wl::UINT> messages;
};

class WidgetBase : public GuiTest
{
protected:
    // The default place (10, 20) and size 50 x 40 are the values the first test expects back from
    // the adapter, so they must change together. The caller gets a bare handle; destroying the
    // parent destroys the child too.
    static wl::HWND CreateChild(wl::HWND parent, const char* name, int x = 10, int y = 20, int width = 50,
                                int height = 40)
    {
        return wl::CreateWindowEx(0, kClass, name, wl::WS_CHILD | wl::WS_VISIBLE, x, y, width, height, parent,
                                  nullptr, nullptr, nullptr);
    }

    // Every message the foreign procedure saw, by window.
    void RecordForeignMessages()
    {
        SetProcedure(
            [this](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
            {
                // Recorded before it is handled, so a message stands ahead of those sent while it
                // is being handled.
                m_seen.push_back({hwnd, message});
                if (message == kAnswered)
                {
                    return wl::LRESULT{42};
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
    }

    // Matches window and message together, so creation messages and the traffic of other windows
    // in the same list do not disturb a count.
    int Seen(wl::HWND hwnd, wl::UINT message) const
    {
        int count = 0;
        for (const auto& [window, seen] : m_seen)
        {
            count += window == hwnd && seen == message ? 1 : 0;
        }
        return count;
    }

    // Lies in the private range from WM_USER up, where the default procedure answers 0. An answer
    // of 42 therefore proves that the recording procedure was reached.
    static constexpr wl::UINT kAnswered = wl::WM_USER + 7;
    std::vector<std::pair<wl::HWND, wl::UINT>> m_seen;
};

TEST_F(WidgetBase, AdapterTakesAForeignWindowOverAndLeavesWithIt)
{
    RecordForeignMessages();
    const wl::HWND top = CreateTopLevel(0, 0);
    const wl::HWND child = CreateChild(top, "foreign");
    IWidget* const widget = CWidgetAdapter::GetOrCreate(child);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(CWidgetAdapter::GetOrCreate(child), widget) << "the property is found first";
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(50, 40));
    EXPECT_EQ(widget->GetPosition(), Core::C2DPoint(10, 20));
    EXPECT_EQ(CWidgetAdapter::GetOrCreate(nullptr), nullptr);

    // The listener is not removed: the adapter deletes itself when the child is destroyed below,
    // while the counter still exists. The widget pointer must not be used after that point.
    CMessageCounter counter;
    widget->GetEventProvider().AddListener(&counter);
    EXPECT_EQ(wl::SendMessage(child, kAnswered, 0, 0), 42) << "the previous procedure answers";
    EXPECT_EQ(Seen(child, kAnswered), 1);
    ASSERT_EQ(counter.messages.size(), 1u);
    EXPECT_EQ(counter.messages[0], kAnswered);

    IWidget* const parent = widget->GetParent();
    ASSERT_NE(parent, nullptr) << "the foreign parent is adapted too";
    EXPECT_EQ(parent->GetNativeHandle(), top);

    wl::DestroyWindow(child);
    EXPECT_EQ(GetWidgetBaseFromHandle(child), nullptr);
    EXPECT_EQ(Seen(child, wl::WM_NCDESTROY), 1)
        << "destruction messages still reach the window's own procedure";
    // The adapter deleted itself; the parent's adapter is detached and deleted
    // at the layer's last release (checked by the leak checker).
}

// DestroyWindow sends its messages before it returns, so the destruction runs nested inside
// WM_USER while the adapter is still on the call stack. If the adapter were deleted in the nested
// call, the outer one would go on with a freed object.
TEST_F(WidgetBase, AdapterDestroyedInsideItsOwnMessageLivesUntilTheOutermostCallReturns)
{
    const wl::HWND top = CreateTopLevel(0, 0);
    const wl::HWND child = CreateChild(top, "foreign");
    SetProcedure(
        [child](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
        {
            if (hwnd == child && message == wl::WM_USER)
            {
                wl::DestroyWindow(hwnd);
                return wl::LRESULT{5};
            }
            return wl::DefWindowProc(hwnd, message, wParam, lParam);
        });
    IWidget* const widget = CWidgetAdapter::GetOrCreate(child);
    CMessageCounter counter;
    widget->GetEventProvider().AddListener(&counter);
    EXPECT_EQ(wl::SendMessage(child, wl::WM_USER, 0, 0), 5);
    EXPECT_EQ(wl::IsWindow(child), 0);
    // WM_USER can come after the nested destruction messages only because listeners are told once
    // the window procedure has returned. Were they told first, it would stand ahead of them.
    EXPECT_EQ(counter.messages.back(), wl::WM_USER)
        << "the outer message finished its road after the destruction";
}

TEST_F(WidgetBase, NotificationsAreReflectedToTheControlsThatSentThem)
{
    RecordForeignMessages();
    const wl::HWND top = CreateTopLevel(0, 0);
    const wl::HWND control = CreateChild(top, "control");
    CWidgetAdapter::GetOrCreate(top);
    CWidgetAdapter::GetOrCreate(control);

    // Reflection passes the message on to the control named in lParam, with 0xBC00 added to its
    // number: WM_COMMAND, 0x0111, arrives there as 0xBD11.
    wl::SendMessage(top, wl::WM_COMMAND, 3, reinterpret_cast<wl::LPARAM>(control));
    wl::SendMessage(top, wl::WM_COMMAND, 4, 0);
    wl::NMHDR header;
    header.hwndFrom = control;
    wl::SendMessage(top, wl::WM_NOTIFY, 0, reinterpret_cast<wl::LPARAM>(&header));
    // Without a header there is no hwndFrom to read, so the control's count must stay at 1.
    wl::SendMessage(top, wl::WM_NOTIFY, 0, 0);
    wl::SendMessage(top, wl::WM_CTLCOLORSTATIC, 0, reinterpret_cast<wl::LPARAM>(control));
    // Here lParam names the receiving window itself, which is no child to reflect to. Of the two
    // colour messages this is the one that reaches the procedure of the top window.
    wl::SendMessage(top, wl::WM_CTLCOLORSTATIC, 0, reinterpret_cast<wl::LPARAM>(top));

    EXPECT_EQ(Seen(control, 0xBC00 + wl::WM_COMMAND), 1) << "a menu command (lParam 0) is not reflected";
    EXPECT_EQ(Seen(control, 0xBC00 + wl::WM_NOTIFY), 1);
    EXPECT_EQ(Seen(control, 0xBC00 + wl::WM_CTLCOLORSTATIC), 1);
    EXPECT_EQ(Seen(top, wl::WM_COMMAND), 2) << "the handler still runs";
    EXPECT_EQ(Seen(top, wl::WM_CTLCOLORSTATIC), 1) << "a reflected colour message is answered by the control";
}

TEST_F(WidgetBase, ACursorObjectAnswersSetCursorWithoutTheWindowProcedure)
{
    RecordForeignMessages();
    const wl::HWND top = CreateTopLevel(0, 0);
    const wl::HWND child = CreateChild(top, "foreign");
    IWidget* const widget = CWidgetAdapter::GetOrCreate(child);
    wl::SendMessage(child, wl::WM_SETCURSOR, reinterpret_cast<wl::WPARAM>(child), 0);
    EXPECT_EQ(Seen(child, wl::WM_SETCURSOR), 1) << "without a cursor object the procedure decides";

    const std::unique_ptr<ICursor> cursor(CCursor::CreateSystemCursor(1));
    widget->SetCursor(cursor.get());
    EXPECT_EQ(wl::SendMessage(child, wl::WM_SETCURSOR, reinterpret_cast<wl::WPARAM>(child), 0), 1);
    // Still 1 from the send before the cursor was set: this time the answer 1 came from the
    // widget, and the procedure was not asked.
    EXPECT_EQ(Seen(child, wl::WM_SETCURSOR), 1);
    // The cursor belongs to the unique_ptr, and the adapter outlives this scope, so the pointer is
    // cleared while the cursor still exists.
    widget->SetCursor(nullptr);
    EXPECT_EQ(widget->GetCursor(), nullptr);
}

TEST_F(WidgetBase, ChildIteratorWalksFrameworkChildrenBottomUpAndAdaptsOthersOnRequest)
{
    const wl::HWND top = CreateTopLevel(0, 0);
    IWidget* const parent = CWidgetAdapter::GetOrCreate(top);
    const std::unique_ptr<IChildWidgetIterator> empty(parent->CreateChildIterator(0));
    empty->Reset();
    EXPECT_TRUE(empty->IsDone()) << "no children";

    const wl::HWND bottom = CreateChild(top, "bottom");
    const wl::HWND foreign = CreateChild(top, "foreign");
    const wl::HWND upper = CreateChild(top, "upper");
    // Children are created on top of their older siblings.
    CWidgetAdapter::GetOrCreate(bottom);
    CWidgetAdapter::GetOrCreate(upper);

    // The iterator belongs to the caller and is placed on the first child by Reset, which comes
    // before the first IsDone.
    auto walk = [&](int flags)
    {
        std::vector<wl::HWND> order;
        const std::unique_ptr<IChildWidgetIterator> children(parent->CreateChildIterator(flags));
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            order.push_back(children->GetValue()->GetNativeHandle());
        }
        return order;
    };
    const std::vector<wl::HWND> frameworkOnly{bottom, upper};
    const std::vector<wl::HWND> all{bottom, foreign, upper};
    // This walk has to come before the one with kCreateAdapters. Adapters stay once created, so
    // afterwards flags of 0 would find the foreign child as well.
    EXPECT_EQ(walk(0), frameworkOnly);
    EXPECT_EQ(GetWidgetBaseFromHandle(foreign), nullptr);
    EXPECT_EQ(walk(IChildWidgetIterator::kCreateAdapters), all);
    EXPECT_NE(GetWidgetBaseFromHandle(foreign), nullptr);

    // Flags are 0 again, yet the foreign child is listed, because the previous walk left an
    // adapter on it.
    CWidgetIterator down(*parent, 0);
    std::vector<wl::HWND> topDown;
    for (down.GoToTop(); !down.IsDone(); down.NextDown())
    {
        topDown.push_back(down.GetValue()->GetNativeHandle());
    }
    EXPECT_EQ(topDown, (std::vector<wl::HWND>{upper, foreign, bottom}));
}
} // namespace
} // namespace Orvik::GUI

/*
 * Checks how mouse, keyboard and widget events travel through chains of targets and when they end
 * up in the default window procedure. Forwarding targets pass an event to the next one, while the
 * native targets hand its message back to an IWindowProc. A recording window procedure stands at
 * that end, so each test can compare the exact list of messages that arrived. The event objects
 * are built on native events that have no window.
 */
#include "gui/CKeyboardTarget.h"
#include "gui/CMouseTarget.h"
#include "gui/CNativeKeyboardTarget.h"
#include "gui/CNativeMouseTarget.h"
#include "gui/CNativeWidgetEventsHandler.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32MouseEvent.h"
#include "gui/CWin32MouseWheelEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/CWin32SizeEvent.h"
#include "gui/IWindowProc.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvik::GUI
{
namespace
{
// A default window procedure that records what reaches it and answers
// WM_GETDLGCODE with a fixed code.
class CRecordingWindowProc : public IWindowProc
{
public:
    void CallDefaultWindowProc(INativeEvent& event) override
    {
        // Each message is recorded before it is answered, and just the one query gets a result;
        // the results of other events stay untouched.
        messages.push_back(event.GetMessage());
        if (event.GetMessage() == 0x0087)
        {
            event.SetResult(dialogCode);
        }
    }
    std::vector<wl::UINT> messages;
    wl::LRESULT dialogCode = 0;
};

// Ends a chain, having no next target, and overrides the wheel handler alone. Other events take
// the base class behaviour.
class CWheelCounter : public CMouseTarget
{
public:
    CWheelCounter() : CMouseTarget(nullptr) {}
    void OnMouseWheel(const IMouseWheelEvent&) override { ++wheels; }
    int wheels = 0;
};

TEST(Targets, ForwardingChainsReachTheOverridingTargetOnce)
{
    CWin32NativeEvent native(nullptr, wl::WM_MOUSEWHEEL, wl::MAKEWPARAM(0, 120), 0);
    CWin32MouseWheelEvent wheel(native);
    CWin32MouseEvent mouse(native);
    CWheelCounter last;
    // The chain is built from its end, because each target is given a pointer to the next one,
    // which has to live as long as it is used.
    CMouseTarget middle(&last);
    CMouseTarget first(&middle);
    first.OnMouseWheel(wheel);
    first.OnLeftButtonDown(mouse);
    EXPECT_EQ(last.wheels, 1);
    // Nobody in the chain handles dragging, so false has to come back through all the targets.
    EXPECT_FALSE(first.OnMouseDrag(mouse));

    // Without a next target the events simply end here, and the questions are answered with false.
    CMouseTarget alone(nullptr);
    alone.OnMouseWheel(wheel);
    alone.OnMouseLeave(mouse);
    EXPECT_FALSE(alone.OnMouseDrag(mouse));
    CKeyboardTarget keyboard(nullptr);
    CWin32KeyEvent key(native);
    keyboard.OnKeyDown(key);
    EXPECT_FALSE(keyboard.WantsKey(key));
}

TEST(Targets, NativeMouseTargetsGiveMessagesBackExceptClicksAndEntering)
{
    CRecordingWindowProc windowProc;
    CNativeMouseTarget target(windowProc);
    CWin32NativeEvent hover(nullptr, wl::WM_MOUSEHOVER, 0, 0);
    // One event serves all the calls, so if entering or clicking were passed on too, the hover
    // message would show up in the list more than once.
    CWin32MouseEvent event(hover);
    target.OnMouseHover(event);
    target.OnMouseEnter(event);
    target.OnLeftClick(event);
    target.OnRightClick(event);
    EXPECT_FALSE(target.OnMouseDrag(event));
    EXPECT_EQ(windowProc.messages, (std::vector<wl::UINT>{wl::WM_MOUSEHOVER}));
}

TEST(Targets, NativeKeyboardTargetsWantTheKeysTheirDialogCodeAsksFor)
{
    struct Case
    {
        wl::LRESULT code;
        wl::UINT message;
        wl::WPARAM key;
        bool wanted;
    };
    constexpr wl::LRESULT kEdit = 0x0008 | 0x0080 | 0x0001;
    // The same key is judged differently depending on the code. Tab is refused with kEdit but
    // wanted once 0x0002 is added, and Return is refused with 0x2000 but wanted with 0x2010. Under
    // 0x0001 the Up key is wanted while VK_PRIOR is not.
    const Case cases[] = {
        {kEdit, wl::WM_KEYDOWN, 'A', true},
        {kEdit, wl::WM_KEYDOWN, wl::VK_LEFT, true},
        {kEdit, wl::WM_KEYDOWN, wl::VK_RETURN, false},
        {kEdit, wl::WM_KEYDOWN, wl::VK_ESCAPE, false},
        {kEdit, wl::WM_KEYDOWN, wl::VK_TAB, false},
        {kEdit | 0x0002, wl::WM_KEYDOWN, wl::VK_TAB, true},
        {0x2000, wl::WM_KEYDOWN, wl::VK_SPACE, true},
        {0x2000, wl::WM_KEYDOWN, wl::VK_RETURN, false},
        {0x2010, wl::WM_KEYDOWN, wl::VK_RETURN, true},
        {0x0080, wl::WM_CHAR, 'x', true},
        {0x0000, wl::WM_CHAR, 'x', false},
        {0x0001, wl::WM_KEYDOWN, wl::VK_UP, true},
        {0x0001, wl::WM_KEYDOWN, wl::VK_PRIOR, false},
        {0x0001, wl::WM_KEYDOWN, wl::VK_SHIFT, false},
        {0x0004, wl::WM_KEYDOWN, wl::VK_ESCAPE, true},
    };
    for (const Case& test : cases)
    {
        CRecordingWindowProc windowProc;
        windowProc.dialogCode = test.code;
        CNativeKeyboardTarget target(windowProc);
        CWin32NativeEvent native(nullptr, test.message, test.key, 0);
        // The recorder writes its answer into the event it is given. The preset 5 survives only if
        // the target asks with a separate event instead of the key's own.
        native.SetResult(5);
        const CWin32KeyEvent key(native);
        EXPECT_EQ(target.WantsKey(key), test.wanted) << std::hex << test.code << " key " << test.key;
        EXPECT_EQ(native.GetResult(), 5) << "the key's own message is left as it was";
        // Each question costs exactly one query, and the key message itself is not passed on.
        EXPECT_EQ(windowProc.messages, (std::vector<wl::UINT>{0x0087}));
    }
}

TEST(Targets, TheDefaultEventsHandlerPassesMessagesOnAndForwardersReachIt)
{
    CRecordingWindowProc windowProc;
    CNativeWidgetEventsHandler handler(windowProc);
    CWidgetEventsTarget forwarder(handler);
    CWin32NativeEvent size(nullptr, wl::WM_SIZE, 0, 0);
    CWin32NativeEvent destroy(nullptr, wl::WM_DESTROY, 0, 0);
    forwarder.OnSize(CWin32SizeEvent(size));
    // Creation is accepted and the top-level change is ignored. Both are given the size event, so
    // passing either on would add another WM_SIZE to the list.
    EXPECT_TRUE(forwarder.OnCreate(size));
    forwarder.OnTopLevelChanged(size);
    forwarder.OnDestroy(destroy);
    EXPECT_EQ(windowProc.messages, (std::vector<wl::UINT>{wl::WM_SIZE, wl::WM_DESTROY}));
}
} // namespace
} // namespace Orvik::GUI

/*
 * Checks what the window functions report when the screen, the pointer and foreign windows are
 * virtual. Each test sets up the headless side first, then asks through the ordinary calls such as
 * GetSystemMetrics or GetCursorPos. Changes made on a foreign window's side are followed by a pump
 * before the wrapper's messages are checked.
 */
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

namespace wl::testing
{
namespace
{
using HeadlessScreen = LayerTest;

TEST_F(HeadlessScreen, MetricsFollowTheVirtualMonitorsAndDpi)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    // The monitors touch at x = 0, with the primary on the right, so the virtual screen runs from
    // -1280 to 2560: 3840 wide, and as high as the taller one, 1440.
    headless::SetMonitors({MonitorInfo{RECT{-1280, 0, 0, 1024}, RECT{-1280, 0, 0, 984}, 96, false},
                           MonitorInfo{RECT{0, 0, 2560, 1440}, RECT{0, 0, 2560, 1400}, 144, true}});
    headless::SetSystemDpi(144);
    const struct
    {
        int index;
        int expected;
    } cases[] = {
        {SM_CXSCREEN, 2560},
        {SM_CYSCREEN, 1440},
        {SM_XVIRTUALSCREEN, -1280},
        {SM_CXVIRTUALSCREEN, 3840},
        {SM_CYVIRTUALSCREEN, 1440},
        {SM_CXVSCROLL, 26},
        {SM_CXEDGE, 3},
        {SM_CXDRAG, 6},
        {SM_SWAPBUTTON, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetSystemMetrics(c.index), c.expected) << c.index;
    }
    // The DPI passed in counts here, not the system's 144: 17 * 192 / 96 = 34.
    EXPECT_EQ(GetSystemMetricsForDpi(SM_CXVSCROLL, 192), 34);
}

TEST_F(HeadlessScreen, TheScreenKeepsThePointerAndTopLevelOpacity)
{
    // A negative coordinate checks that the sign survives, as it must with a monitor left of the
    // primary.
    headless::UseHeadlessBackend().Screen().SetPointer(POINT{-5, 7});
    POINT pointer;
    ASSERT_TRUE(GetCursorPos(&pointer));
    EXPECT_EQ(pointer.x, -5);
    EXPECT_EQ(pointer.y, 7);
    const HWND window = Create("W", WS_POPUP, nullptr, RECT{0, 0, 10, 10}, WS_EX_LAYERED);
    const HWND child = Create("C", WS_CHILD, window);
    EXPECT_TRUE(SetLayeredWindowAttributes(window, 0, 200, LWA_ALPHA));
    BYTE alpha = 0;
    GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 200);
    EXPECT_FALSE(SetLayeredWindowAttributes(child, 0, 200, LWA_ALPHA)) << "top-level windows only";
    PostMessage(window, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    // The position is packed as two 16-bit halves, so -5 and 7 give 0x0007FFFB. It belongs to the
    // message just retrieved, which is why one is posted and removed first.
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(-5, 7)));
}

TEST_F(HeadlessScreen, AForeignWindowHostsOurWindowsButOnlyTheHostMovesOrEndsIt)
{
    const std::uint64_t native = headless::CreateForeignWindow(RECT{100, 100, 500, 400});
    const HWND host = WrapForeignWindow(native);
    ASSERT_NE(host, nullptr);
    // A native window has one wrapper, and wrapping it again returns the same handle.
    EXPECT_EQ(WrapForeignWindow(native), host);
    EXPECT_EQ(WrapForeignWindow(native + 1000), nullptr);
    const HWND editor = Create("Editor", WS_CHILD | WS_VISIBLE, host, RECT{0, 0, 400, 300});
    // A popup is owned by the host instead of lying inside it, which decides its place in the
    // destruction order below.
    const HWND dialog = Create("Dialog", WS_POPUP, host);
    POINT origin{0, 0};
    ClientToScreen(editor, &origin);
    EXPECT_EQ(origin.x, 100);

    EXPECT_FALSE(SetWindowPos(host, nullptr, 0, 0, 10, 10, SWP_NOZORDER));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetWindowLongPtr(host, GWL_EXSTYLE, WS_EX_LAYERED), 0);
    EXPECT_FALSE(SetLayeredWindowAttributes(host, 0, 128, LWA_ALPHA)) << "the host's opacity is the host's";

    headless::MoveForeignWindow(native, RECT{120, 100, 620, 400});
    headless::Pump();
    auto size = Expect("ForeignWindow", WM_SIZE);
    // The new rectangle is 620 - 120 = 500 wide and 400 - 100 = 300 high.
    size.lParam = MAKELPARAM(500, 300);
    EXPECT_TRUE(InOrder({Expect("ForeignWindow", WM_MOVE), size}));

    headless::DestroyForeignWindow(native);
    headless::Pump();
    // The owned popup goes first. Then WM_DESTROY runs from the host down to its child, and
    // WM_NCDESTROY from the child back up, so the host's handle outlives its children's.
    EXPECT_TRUE(InOrder({Expect("Dialog", WM_NCDESTROY), Expect("ForeignWindow", WM_DESTROY),
                         Expect("Editor", WM_DESTROY), Expect("Editor", WM_NCDESTROY),
                         Expect("ForeignWindow", WM_NCDESTROY)}));
    EXPECT_EQ(IsWindow(editor), 0);
    EXPECT_EQ(IsWindow(host), 0);
    EXPECT_EQ(IsWindow(dialog), 0);
}
} // namespace
} // namespace wl::testing

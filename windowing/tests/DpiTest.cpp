/*
 * Checks how windows, threads and system values respond to monitors of different DPI. A headless
 * screen is given a layout of monitors, windows are created and moved across it, and the messages
 * the spy recorded are compared with the DPI that queries report. Awareness is thread state that a
 * window takes over when it is created, so the tests set the thread's context before creating a
 * window or reading coordinates. The remaining tests cover lookup of monitors and the system
 * colours and font.
 */
#include "windowing/core/Dpi.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/tests/LayerTestFixture.h"

#include <map>
#include <string>

namespace wl::testing
{
namespace
{
class DpiTest : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        // The primary monitor has 96 DPI and a work area 40 pixels shorter than its bounds; the
        // one to its right has 144 DPI and starts at x = 1920. Tests refer to them by position in
        // this list, 0 and 1.
        headless::SetMonitors(
            {MonitorInfo{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96, true},
             MonitorInfo{RECT{1920, 0, 3840, 1080}, RECT{1920, 0, 3840, 1080}, 144, false}});
    }
};

// The root is asked for its size, then told of the change, and only then do its descendants hear
// of it. Among the children, Second, created later, comes before First, and First comes before its
// own child Inner.
TEST_F(DpiTest, ARootMovedToAnotherMonitorRunsTheDpiChangeInPreOrderWithTheNewDpi)
{
    const HWND root = Create("Root", WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 200});
    const HWND first = Create("First", WS_CHILD | WS_VISIBLE, root);
    Create("Inner", WS_CHILD | WS_VISIBLE, first);
    Create("Second", WS_CHILD | WS_VISIBLE, root);
    std::map<std::string, UINT> dpiSeen;
    RECT suggested{};
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
        {
            if (message == WM_GETDPISCALEDSIZE || message == WM_DPICHANGED ||
                message == WM_DPICHANGED_AFTERPARENT)
            {
                char name[32];
                GetWindowText(hwnd, name, sizeof name);
                // Records the DPI the window reports while it handles the message, which must
                // already be the new one. Keys join name and message number, so the five expected
                // are two for Root and one for each descendant.
                dpiSeen[std::string(name) + ":" + std::to_string(message)] = GetDpiForWindow(hwnd);
            }
            if (message == WM_DPICHANGED)
            {
                // Copies the rectangle itself, as the pointer is only good while the message is
                // being handled.
                suggested = *reinterpret_cast<const RECT*>(lParam);
            }
            return std::nullopt;
        });
    EXPECT_EQ(GetDpiForWindow(root), 96u);
    spy.Clear();
    ASSERT_TRUE(headless::MoveRootToMonitor(root, 1));
    auto scaledSize = Expect("Root", WM_GETDPISCALEDSIZE, 1);
    scaledSize.wParam = 144;
    auto changed = Expect("Root", WM_DPICHANGED, 1);
    // The DPI for x is in the low word and for y in the high word; both are 144.
    changed.wParam = MAKEWPARAM(144, 144);
    EXPECT_TRUE(InOrder({scaledSize, changed, Expect("Second", WM_DPICHANGED_AFTERPARENT, 1),
                         Expect("First", WM_DPICHANGED_AFTERPARENT, 1),
                         Expect("Inner", WM_DPICHANGED_AFTERPARENT, 1)}));
    EXPECT_EQ(dpiSeen.size(), 5u);
    for (const auto& [message, dpi] : dpiSeen)
    {
        EXPECT_EQ(dpi, 144u) << message;
    }
    EXPECT_EQ(suggested.left, 1920);
    // The root was created 200 by 100, so the suggestion is 200 * 144 / 96 = 300 by 150.
    EXPECT_EQ(suggested.right - suggested.left, 300) << "the size scaled by 144 / 96";
    EXPECT_EQ(suggested.bottom - suggested.top, 150);

    spy.Clear();
    // x = 2000 still lies on the second monitor, which starts at 1920, so the move must not count
    // as a change of DPI.
    SetWindowPos(root, nullptr, 2000, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(spy.Count("Root", WM_DPICHANGED), 0) << "the same monitor";
    headless::MoveRootToMonitor(root, 0);
    EXPECT_EQ(spy.Count("Root", WM_DPICHANGED), 1);
    EXPECT_EQ(GetDpiForWindow(first), 96u);
}

TEST_F(DpiTest, UnawareAndFirstVersionWindowsAndAnEmbeddedRootFollowingItsHostWindow)
{
    // The context has to be set before each Create, since the window keeps the one in force at
    // that moment. It is put back to V2 before any window is moved, so the differences seen below
    // come from the windows and not from the thread.
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
    const HWND unaware = Create("Unaware", WS_POPUP | WS_VISIBLE);
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    const HWND firstVersion = Create("FirstVersion", WS_POPUP | WS_VISIBLE);
    Create("FirstVersionChild", WS_CHILD | WS_VISIBLE, firstVersion);
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    headless::MoveRootToMonitor(firstVersion, 1);
    EXPECT_EQ(spy.Count("FirstVersion", WM_DPICHANGED), 1);
    EXPECT_EQ(spy.Count("FirstVersionChild", WM_DPICHANGED_AFTERPARENT), 0)
        << "per-monitor v1 windows pass the change on themselves";
    EXPECT_TRUE(
        AreDpiAwarenessContextsEqual(GetWindowDpiAwarenessContext(unaware), DPI_AWARENESS_CONTEXT_UNAWARE))
        << "a window keeps the context it was created with";
    // No message arrives and the window goes on reporting 96, although the monitor it now stands
    // on has 144.
    headless::MoveRootToMonitor(unaware, 1);
    EXPECT_EQ(spy.Count("Unaware", WM_DPICHANGED), 0);
    EXPECT_EQ(GetDpiForWindow(unaware), 96u);

    // The host belongs to another program and starts on the first monitor. Moving it to x = 2000
    // changes the DPI of the window embedded in it. Editor is created as a child of the wrapper,
    // yet gets WM_DPICHANGED, as a root does.
    const std::uint64_t host = headless::CreateForeignWindow(RECT{100, 100, 500, 400});
    const HWND wrapper = WrapForeignWindow(host);
    const HWND editor = Create("Editor", WS_CHILD | WS_VISIBLE, wrapper);
    EXPECT_EQ(GetDpiForWindow(editor), 96u);
    headless::MoveForeignWindow(host, RECT{2000, 100, 2400, 400});
    headless::Pump();
    EXPECT_EQ(spy.Count("Editor", WM_DPICHANGED), 1);
    EXPECT_EQ(GetDpiForWindow(editor), 144u);
}

TEST_F(DpiTest, AwarenessContextsOfThreadsAndTheProcess)
{
    EXPECT_TRUE(AreDpiAwarenessContextsEqual(GetThreadDpiAwarenessContext(),
                                             DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    const struct
    {
        DPI_AWARENESS_CONTEXT context;
        DPI_AWARENESS awareness;
    } cases[] = {{DPI_AWARENESS_CONTEXT_UNAWARE, DPI_AWARENESS_UNAWARE},
                 {DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, DPI_AWARENESS_SYSTEM_AWARE},
                 {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, DPI_AWARENESS_PER_MONITOR_AWARE},
                 {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, DPI_AWARENESS_PER_MONITOR_AWARE},
                 {reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-7}), DPI_AWARENESS_INVALID}};
    // The last row is a made-up handle that matches no context and must be reported as invalid.
    // Both per-monitor versions map to the same awareness value.
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(testCase.context), testCase.awareness);
    }
    // An unknown context is refused with null and changes nothing: the next call still returns V2
    // as the previous context.
    EXPECT_EQ(SetThreadDpiAwarenessContext(reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{5})),
              nullptr);
    EXPECT_EQ(SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE),
              DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    EXPECT_EQ(GetThreadDpiAwarenessContext(), DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);

    // The process setting can be made once. Both later attempts fail, through either function, and
    // the final query still finds the first value.
    EXPECT_EQ(SetProcessDpiAwareness(PROCESS_SYSTEM_DPI_AWARE), S_OK);
    EXPECT_EQ(SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE), E_ACCESSDENIED) << "set once";
    EXPECT_FALSE(SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE));
    PROCESS_DPI_AWARENESS process = PROCESS_DPI_UNAWARE;
    EXPECT_EQ(GetProcessDpiAwareness(nullptr, &process), S_OK);
    EXPECT_EQ(process, PROCESS_SYSTEM_DPI_AWARE);
}

TEST_F(DpiTest, UnawareThreadsSeeScreenCoordinatesDividedByTheSystemScale)
{
    // 192 / 96 gives a system scale of 2. The fixture's monitors are replaced to match, with a
    // primary of 192 DPI and a second of 96.
    headless::SetSystemDpi(192);
    headless::SetMonitors({MonitorInfo{RECT{0, 0, 3840, 2160}, RECT{0, 0, 3840, 2100}, 192, true},
                           MonitorInfo{RECT{3840, 0, 5760, 1080}, RECT{3840, 0, 5760, 1080}, 96, false}});
    const HWND window = Create("W", WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 100, 600, 500});
    headless::MoveTo(POINT{400, 300});
    const struct
    {
        DPI_AWARENESS_CONTEXT context;
        int scale;
        int scrollBar;
    } cases[] = {{DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, 1, 34}, {DPI_AWARENESS_CONTEXT_UNAWARE, 2, 17}};
    // The same window, pointer and monitors are read twice, first by an aware thread in real
    // pixels and then by an unaware one that sees them halved. Nothing is moved between the
    // passes.
    for (const auto& testCase : cases)
    {
        SetThreadDpiAwarenessContext(testCase.context);
        const int scale = testCase.scale;
        POINT pointer{};
        ASSERT_TRUE(GetCursorPos(&pointer));
        EXPECT_EQ(pointer.x, 400 / scale);
        EXPECT_EQ(pointer.y, 300 / scale);
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(window, &rect));
        EXPECT_EQ(rect.left, 200 / scale);
        EXPECT_EQ(rect.bottom, 500 / scale);
        // The client offset of 10 is added to the window's real left edge of 200 and the sum is
        // scaled: the unaware thread gets 210 / 2 = 105, not 100 + 10. Converting back must give
        // exactly 10 again.
        POINT point{10, 10};
        ClientToScreen(window, &point);
        EXPECT_EQ(point.x, 210 / scale);
        ScreenToClient(window, &point);
        EXPECT_EQ(point.x, 10);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 3840 / scale);
        EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 5760 / scale);
        EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), testCase.scrollBar);
        MONITORINFO info;
        // The point is given in the thread's own coordinates. For the unaware thread that is x =
        // 2000, on a second monitor it sees starting at 1920.
        ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{4000 / scale, 10}, MONITOR_DEFAULTTONULL), &info));
        EXPECT_EQ(info.rcMonitor.left, 3840 / scale);
        EXPECT_EQ(info.dwFlags, 0u);
    }
    // The DPI passed in decides the result, though the thread is still unaware here: 17 * 144 / 96
    // = 25.5, rounded up to 26, and 48 for the cursor.
    EXPECT_EQ(GetSystemMetricsForDpi(SM_CXVSCROLL, 144), 26);
    EXPECT_EQ(GetSystemMetricsForDpi(SM_CXCURSOR, 144), 48);
}

TEST_F(DpiTest, MonitorsOfPointsAndWindows)
{
    // The window has 120 pixels on the first monitor and 280 on the second, so the second one
    // wins.
    const HWND window = Create("W", WS_POPUP, nullptr, RECT{1800, 0, 2200, 100});
    const HMONITOR secondary = MonitorFromWindow(window, MONITOR_DEFAULTTONULL);
    UINT x = 0;
    UINT y = 0;
    ASSERT_EQ(GetDpiForMonitor(secondary, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
    EXPECT_EQ(x, 144u) << "most of the window is on the second monitor";
    EXPECT_EQ(MonitorFromPoint(POINT{-50, -50}, MONITOR_DEFAULTTONULL), nullptr);
    const HMONITOR primary = MonitorFromPoint(POINT{-50, -50}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(primary, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(info.rcWork.bottom, 1040);
    // The point is right of both monitors, and the second monitor's edge at 3840 is the nearer
    // one.
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 500}, MONITOR_DEFAULTTONEAREST), secondary);
    EXPECT_EQ(GetDpiForMonitor(reinterpret_cast<HMONITOR>(std::uintptr_t{9}), MDT_EFFECTIVE_DPI, &x, &y),
              E_INVALIDARG);
}

TEST_F(DpiTest, SystemColoursAndTheMessageFont)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xF0F0F0u);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0xD77800u) << "red in the low byte";
    LOGFONT font;
    GetMessageFont(font);
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    headless::SetSystemDpi(144);
    GetMessageFont(font);
    // 12 * 144 / 96 = 18: the size follows the system DPI in force at the call.
    EXPECT_EQ(font.lfHeight, -18);
}
} // namespace
} // namespace wl::testing

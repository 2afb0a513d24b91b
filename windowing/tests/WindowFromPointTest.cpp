/*
 * Checks which window WindowFromPoint answers for a screen point. The first test builds
 * overlapping, hidden, disabled and transparent windows, compares a table of points with the
 * expected windows, then uses the recorded messages to see who was asked WM_NCHITTEST. The second
 * puts another thread's window over the caller's own and expects the caller's.
 */
#include "windowing/core/HitTest.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

#include <latch>
#include <map>
#include <string>
#include <thread>

namespace wl::testing
{
namespace
{
using WindowFromPointTest = LayerTest;

TEST_F(WindowFromPointTest, TheDeepestVisibleEnabledWindowTakesThePoint)
{
    // P at (100, 100) with a 1 px border, so its client area starts at
    // (101, 101); Q overlaps its right part from above.
    const HWND p = Create("P", WS_VISIBLE | WS_BORDER, nullptr, RECT{100, 100, 400, 300});
    // In screen coordinates Low covers (101, 101) to (201, 201) and High, created later and so
    // above it, starts at x 151. The point (161, 111) therefore lies in both.
    const HWND low = Create("Low", WS_CHILD | WS_VISIBLE, p, RECT{0, 0, 100, 100});
    const HWND high = Create("High", WS_CHILD | WS_VISIBLE, p, RECT{50, 0, 150, 100});
    // Its rectangle is relative to High's client area: 101 + 50 + 60 puts its left edge at 211,
    // which the point (211, 111) hits exactly.
    const HWND grandchild = Create("Grandchild", WS_CHILD | WS_VISIBLE, high, RECT{60, 0, 100, 20});
    Create("Hidden", WS_CHILD, p, RECT{0, 120, 100, 180});
    Create("Disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, p, RECT{150, 120, 250, 180});
    // This spans x 101 to 161 and partly covers Hidden, so (121, 241) tests the transparent answer
    // while (171, 241) reaches only Hidden and P.
    const HWND transparent = Create("Transparent", WS_CHILD | WS_VISIBLE, p, RECT{0, 110, 60, 190});
    const HWND q = Create("Q", WS_POPUP | WS_VISIBLE, nullptr, RECT{350, 50, 500, 150});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == transparent && message == WM_NCHITTEST)
            {
                return HTTRANSPARENT;
            }
            return std::nullopt;
        });
    const struct
    {
        POINT point;
        HWND expected;
        const char* what;
    } cases[] = {
        {POINT{111, 111}, low, "child"},
        {POINT{161, 111}, high, "the upper of two overlapping children"},
        {POINT{211, 111}, grandchild, "a grandchild"},
        {POINT{171, 241}, p, "a hidden child lets the parent have it"},
        {POINT{301, 241}, p, "so does a disabled one"},
        {POINT{121, 241}, p, "a transparent child hands it to the window below"},
        {POINT{100, 100}, p, "the border"},
        {POINT{360, 120}, q, "a top-level window above"},
        {POINT{600, 600}, nullptr, "no window"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WindowFromPoint(c.point), c.expected) << c.what;
    }

    // Creation and the table have already produced hit tests, so the record is emptied to count
    // those of one query alone.
    spy.Clear();
    WindowFromPoint(POINT{121, 241});
    auto askedTransparent = Expect("Transparent", WM_NCHITTEST, 1);
    // WM_NCHITTEST carries screen coordinates, so the point arrives unconverted.
    askedTransparent.lParam = MAKELPARAM(121, 241);
    EXPECT_TRUE(InOrder({askedTransparent, Expect("P", WM_NCHITTEST, 1)}));
    EXPECT_EQ(spy.Count("Hidden", WM_NCHITTEST) + spy.Count("Disabled", WM_NCHITTEST), 0)
        << "hidden and disabled windows are never asked";
}

TEST_F(WindowFromPointTest, OtherThreadsWindowsAreLookedThrough)
{
    const HWND own = Create("Own", WS_VISIBLE, nullptr, RECT{0, 0, 200, 200});
    std::latch created(1);
    std::latch done(1);
    std::thread other(
        [&]
        {
            Create("Other", WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
            created.count_down();
            // The thread must stay alive during the query, since its window would go with it and
            // the test would then pass without looking through anything.
            done.wait();
        });
    created.wait();
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), own);
    done.count_down();
    other.join();
}
} // namespace
} // namespace wl::testing

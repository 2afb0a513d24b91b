/*
 * Checks when windows get WM_PAINT and in what order relative to each other, to posted messages
 * and to timers. The tests create windows and give them a fill colour or a handler of their own,
 * and several pump once first so that the paint due from creation does not disturb the counts.
 * They then clear the spy, act, pump again and compare the messages recorded, in some cases the
 * pixels too. A fill has to be set before that first pump, because the fixture looks it up when
 * WM_PAINT arrives.
 */
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Timers.h"
#include "windowing/tests/PaintTestFixture.h"

namespace wl::testing
{
namespace
{
using PaintOrder = PaintTest;

// Depth 1 is the paint itself. A message sent while it is being handled, such as the WM_ERASEBKGND
// out of BeginPaint, is expected at depth 2.
headless::SpyExpectation Paint(const char* window)
{
    headless::SpyExpectation expectation;
    expectation.window = window;
    expectation.message = WM_PAINT;
    expectation.depth = 1;
    expectation.kind = MessageKind::Paint;
    return expectation;
}

TEST_F(PaintOrder, InvalidationsGatherIntoOnePaintThatErasesOnlyWhenAsked)
{
    const HWND window = Create("P", WS_VISIBLE);
    fills[window] = kBlue;
    headless::Pump();
    for (const BOOL erase : {0, 1})
    {
        spy.Clear();
        const RECT first{0, 0, 10, 10};
        const RECT second{20, 20, 30, 30};
        InvalidateRect(window, &first, 0);
        // The first call never asks for erasing, so in the second round a single request among the
        // gathered ones must be enough to bring WM_ERASEBKGND.
        InvalidateRect(window, &second, erase);
        RECT box;
        EXPECT_TRUE(GetUpdateRect(window, &box, 0));
        // The update box spans both squares, (0, 0)-(30, 30); a right edge of 10 would mean the
        // second one was lost.
        EXPECT_EQ(box.right, 30);
        headless::Pump();
        EXPECT_EQ(spy.Count("P", WM_PAINT), 1);
        EXPECT_EQ(spy.Count("P", WM_ERASEBKGND), erase ? 1 : 0);
        if (erase)
        {
            EXPECT_TRUE(InOrder({Paint("P"), Expect("P", WM_ERASEBKGND, 2)}));
        }
        EXPECT_FALSE(GetUpdateRect(window, &box, 0)) << "BeginPaint validates";
    }
}

TEST_F(PaintOrder, ParentsPaintFirstAndChildrenTheyPaintOverPaintAgain)
{
    const struct
    {
        DWORD parentStyle;
        UINT flags;
        bool childPainted;
    } cases[] = {
        {0, RDW_INVALIDATE, true},
        {WS_CLIPCHILDREN, RDW_INVALIDATE, false},
        // The child is not invalidated, but the parent paints over it.
        {0, RDW_INVALIDATE | RDW_NOCHILDREN, true},
        {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
    };
    for (const auto& c : cases)
    {
        const HWND parent = Create("P", WS_VISIBLE | c.parentStyle, nullptr, RECT{0, 0, 100, 100});
        const HWND child = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 30, 30});
        fills[parent] = kBlue;
        fills[child] = kRed;
        headless::Pump();
        spy.Clear();
        RedrawWindow(parent, nullptr, nullptr, c.flags);
        headless::Pump();
        EXPECT_EQ(spy.Count("P", WM_PAINT), 1) << c.flags;
        EXPECT_EQ(spy.Count("C", WM_PAINT), c.childPainted ? 1 : 0) << c.parentStyle << " " << c.flags;
        if (c.childPainted)
        {
            EXPECT_TRUE(InOrder({Paint("P"), Paint("C")}));
        }
        const headless::Image child20 = headless::Snapshot(child);
        // The child is 20 by 20, hence 400 red pixels in every case: either it painted again over
        // the parent's blue, or clipping kept the parent off it and its earlier paint survives.
        EXPECT_EQ(child20.CountPixels(nullptr, headless::IsColour(kRed)), 400)
            << c.parentStyle << " " << c.flags;
        // Takes the child along, so the next case starts with a fresh pair under the same names.
        DestroyWindow(parent);
    }
}

TEST_F(PaintOrder, UpdateWindowPaintsAtOnce)
{
    const HWND window = Create("P", WS_VISIBLE);
    fills[window] = kBlue;
    headless::Pump();
    spy.Clear();
    InvalidateRect(window, nullptr, 0);
    // The paint is delivered inside this call, before the next pump. That pump then finds nothing
    // left to paint and the count stays at 1.
    UpdateWindow(window);
    EXPECT_TRUE(InOrder({Paint("P")}));
    headless::Pump();
    EXPECT_EQ(spy.Count("P", WM_PAINT), 1);
}

TEST_F(PaintOrder, AWindowThatNeverValidatesGetsOnePaintPerPump)
{
    const HWND window = Create("P", WS_VISIBLE);
    // Answers WM_PAINT without BeginPaint, so the update region the window has from its creation
    // stays and the window remains due for painting. Two pumps bring the count to 1 and then 2,
    // where it stays once ValidateRect empties the region.
    TestWindows::SetHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
                            { return message == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt; });
    spy.Clear();
    headless::Pump();
    EXPECT_EQ(spy.Count("P", WM_PAINT), 1);
    headless::Pump();
    EXPECT_EQ(spy.Count("P", WM_PAINT), 2);
    ValidateRect(window, nullptr);
    headless::Pump();
    EXPECT_EQ(spy.Count("P", WM_PAINT), 2);
}

TEST_F(PaintOrder, PaintComesAfterPostedMessagesAndBeforeTimers)
{
    const HWND window = Create("P", WS_VISIBLE);
    fills[window] = kBlue;
    headless::Pump();
    spy.Clear();
    SetTimer(window, 1, 10, nullptr);
    // Makes the timer due before the pump, so that all three are ready together. They are set up
    // as timer, paint, post and must arrive as post, paint, timer.
    headless::AdvanceClock(10);
    InvalidateRect(window, nullptr, 0);
    PostMessage(window, WM_USER, 0, 0);
    headless::Pump();
    EXPECT_TRUE(InOrder({Expect("P", WM_USER), Paint("P"), Expect("P", WM_TIMER)}));
}

TEST_F(PaintOrder, ABudgetFilledWithPostedWorkStillPaintsEveryInvalidWindowEachPump)
{
    const HWND busy = Create("Busy", WS_VISIBLE);
    const HWND idle = Create("Idle", WS_VISIBLE, nullptr, RECT{0, 60, 100, 110});
    headless::Pump();
    // Each posted message posts the next one: the queue never runs dry.
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == busy && message == WM_USER)
            {
                PostMessage(busy, WM_USER, 0, 0);
                return 0;
            }
            return std::nullopt;
        });
    PostMessage(busy, WM_USER, 0, 0);
    spy.Clear();
    for (int pump = 1; pump <= 5; ++pump)
    {
        InvalidateRect(busy, nullptr, 0);
        InvalidateRect(idle, nullptr, 0);
        // Painting cannot wait for the posted queue to empty, as the handler keeps refilling it.
        // Both windows must still get exactly one paint a pump, so after the third pump each count
        // is 3.
        PumpPending(1);
        EXPECT_EQ(spy.Count("Busy", WM_PAINT), pump);
        EXPECT_EQ(spy.Count("Idle", WM_PAINT), pump);
    }
    // Five pumps must handle at least six posted messages, so painting does not crowd out posted
    // work either.
    EXPECT_GT(spy.Count("Busy", WM_USER), 5);
}

TEST_F(PaintOrder, SetRedrawOffIgnoresInvalidationAndOnDoesNotInvalidate)
{
    const HWND window = Create("P", WS_VISIBLE);
    fills[window] = kBlue;
    headless::Pump();
    spy.Clear();
    SendMessage(window, WM_SETREDRAW, 0, 0);
    // This invalidation is dropped, not held back: neither the pump here nor the one after redraw
    // is switched on again brings a paint. Only the fresh invalidation further down does.
    InvalidateRect(window, nullptr, 1);
    headless::Pump();
    SendMessage(window, WM_SETREDRAW, 1, 0);
    headless::Pump();
    EXPECT_EQ(spy.Count("P", WM_PAINT), 0);
    InvalidateRect(window, nullptr, 1);
    headless::Pump();
    EXPECT_EQ(spy.Count("P", WM_PAINT), 1);
}

TEST_F(PaintOrder, DefWindowProcValidatesAndFillsWithTheClassBrush)
{
    // This window has no entry in fills, so the fixture's handler leaves WM_PAINT to the default
    // procedure. The class brush must then cover all 40 * 30 = 1200 pixels.
    const HWND window = CreateBrushed("G", kGreen, WS_VISIBLE, nullptr, RECT{0, 0, 40, 30});
    headless::Pump();
    RECT box;
    EXPECT_FALSE(GetUpdateRect(window, &box, 0));
    EXPECT_EQ(headless::Snapshot(window).CountPixels(nullptr, headless::IsColour(kGreen)), 40 * 30);
}
} // namespace
} // namespace wl::testing

namespace wl::testing
{
namespace
{
TEST_F(PaintOrder, AWindowDestroyedInsideItsOwnPaintGetsNothingMore)
{
    const HWND parent = Create("P", WS_VISIBLE, nullptr, RECT{0, 0, 50, 50});
    const HWND child = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{5, 5, 25, 25});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message != WM_PAINT)
            {
                return std::nullopt;
            }
            PAINTSTRUCT paint;
            const HDC hdc = BeginPaint(hwnd, &paint);
            if (hwnd == parent)
            {
                // The parent paints before the child, so destroying it here removes the child
                // before its turn comes. FillRect and EndPaint still run for a window that is
                // gone, and must not lead to further messages.
                DestroyWindow(parent);
            }
            FillRect(hdc, &paint.rcPaint, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(hwnd, &paint);
            return 0;
        });
    spy.Clear();
    headless::Pump();
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(spy.Count("C", WM_PAINT), 0);
    const std::vector<headless::SpyEntry> entries = spy.Entries();
    // The back() below needs at least one entry.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().record.message, WM_NCDESTROY);
}
} // namespace
} // namespace wl::testing

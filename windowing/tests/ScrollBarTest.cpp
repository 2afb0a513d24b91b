/*
 * Checks the built-in vertical scroll bar of a child window S against a headless desktop. SetUp
 * gives S a known range, and each test then changes that range or plays mouse input and reads the
 * outcome from GetScrollInfo, from the WM_VSCROLL records in the spy, or from a snapshot. The bar
 * only asks for a position through messages; the window's own code has to set it. Input is queued
 * first and takes effect when messages are pumped, so handlers installed beforehand can steer a
 * gesture while it is still running.
 */
#include "windowing/controls/ScrollBars.h"
#include "windowing/core/Geometry.h"
#include "windowing/tests/ControlTestFixture.h"

#include <functional>
#include <utility>

namespace wl::testing
{
namespace
{
class ScrollBars : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // S is 100 by 100 pixels. With a 17 pixel bar that leaves a client 83 wide, and the bar
        // spans x 83 to 100.
        scrolled = Create("S", WS_CHILD | WS_VISIBLE | WS_VSCROLL, parent, RECT{20, 20, 120, 120});
        // Blue marks the client area, so the drawing test can tell its pixels from those of the
        // bar.
        fills[scrolled] = kBlue;
        // Range 0 to 99 with a page of 10 leaves positions 0 to 90, since the last page starts at
        // 99 - 10 + 1.
        Set(0, 99, 10, 0);
        // Creation traffic is pumped before the spy is cleared, so a test starts with no recorded
        // messages.
        headless::Pump();
        spy.Clear();
    }

    // Returns what SetScrollInfo returns, which is the position after clamping and not necessarily
    // the pos passed in.
    int Set(int min, int max, UINT page, int pos, UINT mask = SIF_ALL)
    {
        SCROLLINFO info;
        info.fMask = mask;
        info.nMin = min;
        info.nMax = max;
        info.nPage = page;
        info.nPos = pos;
        return SetScrollInfo(scrolled, SB_VERT, &info, 1);
    }

    // The requests and positions S received as WM_VSCROLL.
    std::vector<std::pair<WORD, WORD>> Requests()
    {
        std::vector<std::pair<WORD, WORD>> requests;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            if (entry.record.hwnd == scrolled && entry.record.message == WM_VSCROLL)
            {
                // lParam is 0 for a window's own bar; a scroll bar control would send its handle
                // there.
                EXPECT_EQ(entry.record.lParam, 0);
                requests.emplace_back(LOWORD(entry.record.wParam), HIWORD(entry.record.wParam));
            }
        }
        return requests;
    }

    // A point of the bar, in S's client coordinates (the client is 83 wide).
    static POINT OnBar(int y) { return POINT{90, y}; }

    HWND scrolled = nullptr;
};

TEST_F(ScrollBars, PositionsAreClampedAndBarsStayWhenThePageCoversTheRange)
{
    // The highest position is max - page + 1, or max when the page is 0. A page of 200 over 0 to
    // 99 is first cut to the 100 values of the range, which leaves 0 as the sole position. In the
    // last row 20 - 1 + 1 gives 20, so 30 is clamped to 20.
    const struct
    {
        int min;
        int max;
        UINT page;
        int pos;
        int expectedPos;
        UINT expectedPage;
    } cases[] = {{0, 99, 10, 95, 90, 10},
                 {0, 99, 10, -5, 0, 10},
                 {0, 99, 0, 99, 99, 0},
                 {0, 99, 200, 50, 0, 100},
                 {10, 20, 1, 30, 20, 1}};
    for (const auto& test : cases)
    {
        EXPECT_EQ(Set(test.min, test.max, test.page, test.pos), test.expectedPos);
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        ASSERT_NE(GetScrollInfo(scrolled, SB_VERT, &info), 0);
        EXPECT_EQ(info.nPos, test.expectedPos);
        // With no drag going on, the track position equals the normal one.
        EXPECT_EQ(info.nTrackPos, test.expectedPos);
        EXPECT_EQ(info.nPage, test.expectedPage);
    }
    // A page of 100 covers all 100 values, so there is nothing to scroll. The bar is disabled but
    // keeps its 17 pixels.
    Set(0, 99, 100, 0);
    RECT client;
    GetClientRect(scrolled, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL)) << "a covered range keeps the bar";
    ClickAt(scrolled, OnBar(90));
    EXPECT_TRUE(Requests().empty()) << "a disabled bar does nothing";
    // S has no horizontal bar yet, so asking for its data fails.
    SCROLLINFO none;
    none.fMask = SIF_ALL;
    EXPECT_EQ(GetScrollInfo(scrolled, SB_HORZ, &none), 0);

    // The style change alone must shrink the client; no SetWindowPos with SWP_FRAMECHANGED
    // follows.
    SetWindowLongPtr(scrolled, GWL_STYLE, GetWindowLongPtr(scrolled, GWL_STYLE) | WS_HSCROLL);
    GetClientRect(scrolled, &client);
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL)) << "the frame applies at once";
}

TEST_F(ScrollBars, GesturesSendTheirRequestsThenEndScroll)
{
    using Requests_ = std::vector<std::pair<WORD, WORD>>;
    // The bar is 100 high: arrows at 0 to 17 and 83 to 100, a 66 pixel track between them, and the
    // thumb at 17 to 25 for position 0. So y 90 hits the down arrow, 5 the up arrow and 60 the
    // track below the thumb. The high word stays 0 except in thumb requests, which carry a
    // position.
    const struct
    {
        const char* what;
        std::function<void()> act;
        Requests_ expected;
    } cases[] = {
        {"down arrow", [&] { ClickAt(scrolled, OnBar(90)); }, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {"up arrow", [&] { ClickAt(scrolled, OnBar(5)); }, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        {"track below the thumb",
         [&] { ClickAt(scrolled, OnBar(60)); },
         {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {"thumb drag",
         [&]
         {
             // The second move comes once the first was tracked.
             TestWindows::SetHandler(
                 [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
                 {
                     // The limit of 90 lets the first track request, for 31, queue the final move
                     // and the release, while the second, for 90, adds nothing more.
                     if (hwnd == scrolled && message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBTRACK &&
                         HIWORD(wParam) < 90)
                     {
                         headless::MoveToClient(scrolled, OnBar(80));
                         headless::Button(0, false);
                     }
                     return std::nullopt;
                 });
             // Pressing at 20 grabs the thumb 3 pixels below its top at 17. Moving to 40 puts the
             // top 20 pixels along the travel, and 20 * 90 / 58 gives 31. Moving to 80 would be 60
             // pixels, past the 58 available, so the position stops at 90.
             headless::MoveToClient(scrolled, OnBar(20));
             headless::Button(0, true);
             headless::MoveToClient(scrolled, OnBar(40));
             headless::Pump();
         },
         // The thumb (8 of 66 pixels) was grabbed 3 pixels in; 58 pixels of
         // travel hold positions 0 to 90.
         {{SB_THUMBTRACK, 31}, {SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0}}},
    };
    for (const auto& test : cases)
    {
        // No handler here calls SetScrollInfo, so the thumb is back at position 0 for the next
        // row.
        spy.Clear();
        test.act();
        EXPECT_EQ(Requests(), test.expected) << test.what;
    }
    SCROLLINFO info;
    info.fMask = SIF_POS;
    GetScrollInfo(scrolled, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 0) << "the window moves the position itself";
}

TEST_F(ScrollBars, HeldArrowsRepeatUntilReleased)
{
    int lines = 0;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == scrolled && message == WM_VSCROLL && LOWORD(wParam) == SB_LINEDOWN)
            {
                ++lines;
                if (lines < 3)
                {
                    // The first repeat comes after 400 ms and later ones after 50 ms. The clock is
                    // moved from inside the handler because the button is held through the single
                    // Pump below; the third request releases it.
                    headless::AdvanceClock(lines == 1 ? 400 : 50);
                }
                else
                {
                    headless::Button(0, false);
                }
            }
            return std::nullopt;
        });
    headless::MoveToClient(scrolled, OnBar(90));
    headless::Button(0, true);
    headless::Pump();
    EXPECT_EQ(lines, 3);
    // Counts cannot be negative, so a sum of 0 means neither message arrived. Presses on the bar
    // belong to the non-client area.
    EXPECT_EQ(spy.Count("S", WM_LBUTTONDOWN) + spy.Count("S", WM_LBUTTONUP), 0)
        << "the client sees no clicks";
}

TEST_F(ScrollBars, TheBarIsDrawnBesideTheClientArea)
{
    InvalidateRect(parent, nullptr, 1);
    headless::Pump();
    const headless::Image image = headless::Snapshot(scrolled);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Both rectangles are in snapshot coordinates, which start at the window's corner: client 0 to
    // 83, bar 83 to 100.
    const RECT client{0, 0, 100 - bar, 100};
    const RECT frame{100 - bar, 0, 100, 100};
    EXPECT_EQ(image.CountPixels(&client, headless::IsColour(kBlue)), (100 - bar) * 100);
    EXPECT_EQ(image.CountPixels(&frame, headless::IsColour(kBlue)), 0);
    EXPECT_GT(image.CountPixels(&frame, headless::IsColour(GetSysColor(COLOR_SCROLLBAR))), 100);
    // For a 17 pixel bar this asks for more than 8 * 15 = 120 shadow pixels.
    EXPECT_GT(image.CountPixels(&frame, headless::IsColour(GetSysColor(COLOR_BTNSHADOW))), 8 * (bar - 2));
}
} // namespace
} // namespace wl::testing

/*
 * Runs two GUI threads that each create, repaint and snapshot a window of their own, to show that
 * shared drawing state does not mix their output. The main thread passes each one a colour and an
 * image to fill, joins both and then counts pixels.
 */
#include "windowing/core/Region.h"
#include "windowing/gdi/TextDrawing.h"
#include "windowing/tests/PaintTestFixture.h"

#include <atomic>
#include <thread>

namespace wl::testing
{
namespace
{
using ThreadedPaint = PaintTest;

// Two GUI threads paint their own roots at once, sharing stock objects and
// the object tables; each sees only its own pixels.
TEST_F(ThreadedPaint, TwoThreadsPaintTheirOwnRootsAtOnce)
{
    // A start gate: each thread adds 1 once its window exists and waits for 2, so the painting
    // rounds overlap.
    std::atomic<int> ready{0};
    const auto paintThread = [&ready](COLORREF colour, headless::Image* result)
    {
        // A window belongs to the thread that creates it, so creating, pumping and destroying all
        // happen here.
        const HWND window = Create("T", WS_VISIBLE, nullptr, RECT{0, 0, 64, 48});
        ++ready;
        while (ready.load() < 2)
        {
            std::this_thread::yield();
        }
        for (int round = 0; round < 20; ++round)
        {
            const HRGN region = CreateRectRgn(0, 0, 64, 48);
            InvalidateRgn(window, region, 1);
            // InvalidateRgn does not take over the region, so it can go at once.
            DeleteObject(ToObject(region));
            // Paints the invalid area now, so the later fill with the thread's colour ends up on
            // top.
            UpdateWindow(window);
            const HDC hdc = GetDC(window);
            const HBRUSH brush = CreateSolidBrush(colour);
            const RECT all{0, 0, 64, 48};
            FillRect(hdc, &all, brush);
            SIZE size;
            // Measuring draws nothing; it brings the DC's default font into use on both threads.
            GetTextExtentPoint32(hdc, "text", -1, &size);
            ReleaseDC(window, hdc);
            DeleteObject(ToObject(brush));
            headless::Pump();
        }
        *result = headless::Snapshot(window);
        DestroyWindow(window);
    };
    headless::Image first;
    headless::Image second;
    std::thread a(paintThread, kRed, &first);
    std::thread b(paintThread, kBlue, &second);
    // The images are read after both joins, when the threads have finished writing them.
    a.join();
    b.join();
    EXPECT_EQ(first.CountPixels(nullptr, headless::IsColour(kRed)), 64 * 48);
    EXPECT_EQ(second.CountPixels(nullptr, headless::IsColour(kBlue)), 64 * 48);
}
} // namespace
} // namespace wl::testing

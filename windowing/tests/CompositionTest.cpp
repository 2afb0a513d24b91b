/*
 * Checks how windows combine into final pixels: clipping between parent and child, scrolling,
 * repainting what a child uncovers, scaling, resizing and embedding in a foreign window. Tests
 * create windows of known size and colour, pump until they are painted, then count colours in a
 * snapshot or compare a bounding box, so window sizes translate directly into expected numbers.
 * Where the source of the pixels matters, a handler takes over WM_PAINT and the test changes or
 * invalidates windows between two pumps.
 */
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Region.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/ParentBackground.h"
#include "windowing/tests/PaintTestFixture.h"
#include "testsupport/CTempFolder.h"

#include <fstream>

namespace wl::testing
{
namespace
{
using Composition = PaintTest;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Composition, ALogicalChildCoversItsDevicePixelsAtScaleTwo)
{
    headless::SetSystemDpi(192);
    // The test hands over device pixels: at 192 DPI a position of 5 becomes 10 and a size of 10
    // becomes 20, so the child spans 10 to 30 and covers 20 * 20 = 400 pixels.
    const auto scaled = [](int logical) { return logical * 192 / 96; };
    const HWND parent = CreateBrushed("P", kWhite, WS_VISIBLE, nullptr, RECT{0, 0, scaled(50), scaled(50)});
    CreateBrushed("C", kRed, WS_CHILD | WS_VISIBLE, parent,
                  RECT{scaled(5), scaled(5), scaled(5) + scaled(10), scaled(5) + scaled(10)});
    headless::Pump();
    const headless::Image image = headless::Snapshot(parent);
    EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kRed)), 400);
    EXPECT_TRUE(SameRect(image.BoundingBox(headless::IsColour(kRed)), RECT{10, 10, 30, 30}));
}

TEST_F(Composition, ClipChildrenKeepsChildPixelsAndWithoutItTheChildPaintsOnTop)
{
    for (const DWORD clip : {DWORD{0}, WS_CLIPCHILDREN})
    {
        const HWND parent = Create("P", WS_VISIBLE | clip, nullptr, RECT{0, 0, 60, 60});
        const HWND child = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{20, 20, 40, 40});
        // After the first paint the child validates without drawing: only
        // kept pixels can stay red.
        bool childDraws = true;
        TestWindows::SetHandler(
            [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (message != WM_PAINT)
                {
                    return std::nullopt;
                }
                PAINTSTRUCT paint;
                // BeginPaint validates the window even when nothing is drawn afterwards; without
                // it WM_PAINT would keep coming and the pump might not finish.
                const HDC hdc = BeginPaint(hwnd, &paint);
                if (hwnd != child || childDraws)
                {
                    const HBRUSH brush = CreateSolidBrush(hwnd == child ? kRed : kBlue);
                    FillRect(hdc, &paint.rcPaint, brush);
                    DeleteObject(ToObject(brush));
                }
                EndPaint(hwnd, &paint);
                ++paints[hwnd];
                return 0;
            });
        headless::Pump();
        // Without WS_CLIPCHILDREN the parent's blue covers the child, which must therefore draw
        // again. With it the child does not draw, so its 400 red pixels can only be those of the
        // first paint.
        childDraws = clip == 0;
        paints.clear();
        // RDW_NOCHILDREN leaves the child out of the request, so a child paint counted below
        // follows from the parent painting over it.
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        headless::Pump();
        EXPECT_EQ(paints[parent], 1);
        EXPECT_EQ(paints[child], clip != 0 ? 0 : 1) << clip;
        const headless::Image image = headless::Snapshot(parent);
        EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kRed)), 400) << clip;
        EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kBlue)), 3600 - 400) << clip;
        DestroyWindow(parent);
    }
}

TEST_F(Composition, ATransparentChildShowsTheParentsBackgroundUnderAnApplicationClip)
{
    // WS_CLIPCHILDREN keeps the parent's own painting off the child, so green there has to arrive
    // through DrawParentBackground in the child's WM_PAINT.
    const HWND parent = CreateBrushed("P", kGreen, WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 60, 40});
    const HWND child = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 30, 30});
    int clipsSeen = 0;
    int printsSeen = 0;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd == child && message == WM_PAINT)
            {
                PAINTSTRUCT paint;
                const HDC hdc = BeginPaint(hwnd, &paint);
                DrawParentBackground(hwnd, hdc);
                EndPaint(hwnd, &paint);
                return 0;
            }
            if (hwnd == parent && message == WM_PRINTCLIENT)
            {
                // GetClipRgn copies into an existing region, hence the empty one; it returns 1
                // only when the device context has an application clip.
                const HRGN region = CreateRectRgn(0, 0, 0, 0);
                clipsSeen += GetClipRgn(reinterpret_cast<HDC>(wParam), region) == 1 ? 1 : 0;
                ++printsSeen;
                DeleteObject(ToObject(region));
                return 0;
            }
            return std::nullopt;
        });
    headless::Pump();
    EXPECT_GE(printsSeen, 1);
    EXPECT_EQ(clipsSeen, printsSeen) << "the parent always gets an application clip";
    const headless::Image image = headless::Snapshot(parent);
    EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kGreen)), 60 * 40);
    const headless::Image childImage = headless::Snapshot(child);
    EXPECT_EQ(childImage.DominantColour(nullptr), kGreen);
}

TEST_F(Composition, ScrollWindowMovesPixelsAndInvalidatesOnlyTheUncoveredStrip)
{
    const HWND window = Create("S", WS_VISIBLE, nullptr, RECT{0, 0, 40, 50});
    const HWND child = Create("C", WS_CHILD | WS_VISIBLE, window, RECT{30, 30, 35, 35});
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (hwnd != window || message != WM_PAINT)
            {
                return std::nullopt;
            }
            PAINTSTRUCT paint;
            const HDC hdc = BeginPaint(hwnd, &paint);
            // The stripe is drawn at a fixed place, but BeginPaint clips to the update region.
            // After scrolling by 5 only the strip from 0 to 5 is repainted, so a stripe found at
            // 15 to 25 was moved as pixels; a full repaint would put it back at 10 to 20.
            const RECT stripe{0, 10, 40, 20};
            FillRect(hdc, &paint.rcPaint, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            FillRect(hdc, &stripe, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(hwnd, &paint);
            return 0;
        });
    headless::Pump();
    ASSERT_TRUE(ScrollWindow(window, 0, 5, nullptr, nullptr));
    // The update region has to be read before the next pump, because painting validates it.
    const HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(window, update, 0), SIMPLEREGION);
    RECT box;
    GetRgnBox(update, &box);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 40, 5}));
    DeleteObject(ToObject(update));
    RECT childRect;
    GetWindowRect(child, &childRect);
    EXPECT_EQ(childRect.top, 35) << "children move with the pixels";
    headless::Pump();
    const headless::Image image = headless::Snapshot(window);
    EXPECT_TRUE(SameRect(image.BoundingBox(headless::IsColour(kBlack)), RECT{0, 15, 40, 25}));
    EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kBlack)), 400);
}

TEST_F(Composition, WhatAChildLeavesIsRepaintedByTheParent)
{
    const struct
    {
        const char* name;
        void (*change)(HWND child, HWND other);
        // Red pixels expected in the parent afterwards: the 10 by 10 child moved to x = 30 still
        // fits in the 40 wide parent and keeps its 100.
        int redLeft;
    } cases[] = {
        {"destroyed", [](HWND child, HWND) { DestroyWindow(child); }, 0},
        {"hidden", [](HWND child, HWND) { ShowWindow(child, SW_HIDE); }, 0},
        {"moved",
         [](HWND child, HWND) { SetWindowPos(child, nullptr, 30, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, 100},
        {"moved to another parent", [](HWND child, HWND other) { SetParent(child, other); }, 0},
    };
    for (const auto& c : cases)
    {
        const HWND parent = CreateBrushed("P", kGreen, WS_VISIBLE, nullptr, RECT{0, 0, 40, 20});
        const HWND other = CreateBrushed("O", kBlue, WS_VISIBLE, nullptr, RECT{100, 0, 140, 20});
        const HWND child = CreateBrushed("C", kRed, WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10});
        headless::Pump();
        c.change(child, other);
        headless::Pump();
        EXPECT_EQ(headless::Snapshot(parent).CountPixels(nullptr, headless::IsColour(kRed)), c.redLeft)
            << c.name;
        DestroyWindow(parent);
        DestroyWindow(other);
        // The next case creates the same names again, so their classes are removed here, after the
        // windows, because a class with live windows cannot be unregistered.
        for (const char* name : {"BrushedP", "BrushedO", "BrushedC"})
        {
            UnregisterClass(name, nullptr);
        }
    }
}

TEST_F(Composition, AWindowInAForeignParentIsARootRealisedInsideIt)
{
    const std::uint64_t host = headless::CreateForeignWindow(RECT{100, 100, 400, 300});
    const HWND wrapper = WrapForeignWindow(host);
    const HWND hidden = CreateBrushed("H", kBlue, WS_CHILD, wrapper, RECT{0, 0, 10, 10});
    // Visible children of the wrapper get a native window of their own under the host; the one
    // above lacks WS_VISIBLE and gets none.
    const HWND root = CreateBrushed("E", kBlue, WS_CHILD | WS_VISIBLE, wrapper, RECT{10, 20, 60, 50});
    headless::Pump();
    const std::optional<headless::NativeWindow> native = headless::UseHeadlessBackend().Natives().Of(root);
    ASSERT_TRUE(native.has_value());
    EXPECT_EQ(native->parent, host);
    EXPECT_TRUE(native->visible);
    EXPECT_FALSE(headless::UseHeadlessBackend().Natives().Of(hidden).has_value())
        << "hidden roots stay virtual";
    const headless::Image image = headless::Snapshot(root);
    EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kBlue)), 50 * 30);
    Orvik::TestSupport::CTempFolder folder;
    const std::string path = folder.File("failure.png");
    ASSERT_TRUE(image.WritePNG(path));
    std::ifstream png(path, std::ios::binary);
    // A PNG file begins with one non-text byte followed by the letters PNG, so the comparison
    // skips the first. The zeroed buffer makes a failed read compare unequal instead of using
    // stray bytes.
    char signature[4] = {};
    png.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(Composition, AResizedRootGetsANewStoreAndPaintsWhole)
{
    const HWND window = CreateBrushed("R", kBlue, WS_VISIBLE, nullptr, RECT{0, 0, 30, 20});
    headless::Pump();
    SetWindowPos(window, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    // Cleared after the resize so that the count covers what the pump delivers: one paint that
    // must fill all 50 * 40 pixels, not just the added area.
    spy.Clear();
    headless::Pump();
    EXPECT_EQ(spy.Count("R", WM_PAINT), 1);
    const headless::Image image = headless::Snapshot(window);
    EXPECT_EQ(image.Width(), 50);
    EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kBlue)), 50 * 40);
}
} // namespace
} // namespace wl::testing

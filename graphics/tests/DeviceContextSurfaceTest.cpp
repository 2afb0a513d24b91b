/*
 * Checks how a GDI device context and cairo share their state: the viewport origin, the clip
 * region, and who holds the DC. The fixture selects a 40 by 40 bitmap into a memory DC, the tests
 * draw through a cairo context or an adapted surface made for it, and Pixel reads the result from
 * the bitmap's bits. The last test does the same on a window DC and looks at a snapshot of the
 * window instead.
 */
#include "graphics/CAdaptedCairoSurface.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CairoClip.h"
#include "graphics/CairoSurfaces.h"
#include "graphics/DrawTypes.h"
#include "graphics/IBitmap.h"
#include "windowing/core/Region.h"
#include "windowing/tests/PaintTestFixture.h"

#include <cstdint>
#include <memory>

namespace Orvik::Graphics::Testing
{
namespace
{
using namespace wl::testing;

class DeviceContextSurfaceTest : public PaintTest
{
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        bitmap = std::make_unique<CDIBBitmap>(Core::C2DSize(40, 40), 32);
        dc = wl::CreateCompatibleDC(nullptr);
        // The object selected before is kept because TearDown has to put it back: a bitmap should
        // not be deleted while a DC still has it selected.
        previous = wl::SelectObject(dc, wl::ToObject(bitmap->GetHandle()));
    }

    void TearDown() override
    {
        wl::SelectObject(dc, previous);
        wl::DeleteDC(dc);
        bitmap.reset();
        PaintTest::TearDown();
    }

    std::uint32_t Pixel(int x, int y)
    {
        // GDI may batch its drawing, so it is flushed before the bits are read directly. Rows of
        // 32-bit pixels have no padding, which makes the row length 40 words.
        wl::GdiFlush();
        return static_cast<const std::uint32_t*>(bitmap->GetBits())[y * 40 + x];
    }

    std::unique_ptr<CDIBBitmap> bitmap;
    wl::HDC dc = nullptr;
    wl::HGDIOBJ previous = nullptr;
};

void PaintPoint(cairo_t* cairo, double x, double y)
{
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_rectangle(cairo, x, y, 1, 1);
    cairo_fill(cairo);
    // Cairo may hold drawing back; without the flush the bitmap's bits could still be the old
    // ones.
    cairo_surface_flush(cairo_get_target(cairo));
}

TEST_F(DeviceContextSurfaceTest, TheViewportOriginMovesIntoTheTransformation)
{
    wl::SetViewportOrgEx(dc, 10, 20, nullptr);
    cairo_t* const cairo = CairoContextForDC(dc);
    ASSERT_NE(cairo, nullptr);
    // The origin has left the DC and lives in cairo's matrix. If it stayed in both places it would
    // be applied twice, and the point would land at (20, 40) instead of (10, 20).
    EXPECT_EQ(GetViewportOrigin(dc), Core::C2DPoint(0, 0));
    EXPECT_EQ(DCOfCairoContext(cairo), dc);
    PaintPoint(cairo, 0, 0);
    cairo_destroy(cairo);
    EXPECT_EQ(Pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(0, 0), 0u);
}

TEST_F(DeviceContextSurfaceTest, TheDCsClipRegionBecomesTheCairoClipAndBack)
{
    const wl::HRGN region = wl::CreateRectRgn(5, 5, 15, 10);
    wl::SelectClipRgn(dc, region);
    // SelectClipRgn works with a copy, so the region can be deleted while the DC is clipped.
    wl::DeleteObject(wl::ToObject(region));
    cairo_t* const cairo = CairoContextForDC(dc);
    ASSERT_NE(cairo, nullptr);
    cairo_set_source_rgb(cairo, 0, 0, 1);
    cairo_paint(cairo);
    cairo_surface_flush(cairo_get_target(cairo));
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
    // The right and bottom edges of a region are exclusive: (14, 9) is the last pixel inside and x
    // = 15 is already outside.
    EXPECT_EQ(Pixel(14, 9), 0xFF0000FFu);
    EXPECT_EQ(Pixel(15, 9), 0u);
    EXPECT_EQ(Pixel(4, 5), 0u);

    // Cairo to DC: the clip scaled by 2 in a DC whose origin is (1, 1).
    wl::SelectClipRgn(dc, nullptr);
    cairo_reset_clip(cairo);
    cairo_scale(cairo, 2, 2);
    cairo_rectangle(cairo, 1, 2, 3, 4);
    cairo_clip(cairo);
    wl::SetViewportOrgEx(dc, 1, 1, nullptr);
    SelectCairoClipIntoDC(cairo, dc);
    // GetClipRgn fills a region that exists already, hence the empty one. It returns 1 when the DC
    // has a clip region.
    const wl::HRGN clip = wl::CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(wl::GetClipRgn(dc, clip), 1);
    wl::RECT box;
    wl::GetRgnBox(clip, &box);
    // The rectangle spans 1 to 4 across and 2 to 6 down. Scaled by 2 that is 2 to 8 and 4 to 12,
    // and the origin adds 1 to each: 3, 5, 9, 13.
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 9);
    EXPECT_EQ(box.bottom, 13);

    // An empty cairo clip leaves the DC's clip as it is.
    cairo_reset_clip(cairo);
    cairo_rectangle(cairo, 0, 0, 0, 0);
    cairo_clip(cairo);
    SelectCairoClipIntoDC(cairo, dc);
    ASSERT_EQ(wl::GetClipRgn(dc, clip), 1);
    wl::GetRgnBox(clip, &box);
    EXPECT_EQ(box.left, 3);
    wl::DeleteObject(wl::ToObject(clip));
    cairo_destroy(cairo);
}

TEST_F(DeviceContextSurfaceTest, AnAdaptedSurfaceOnAMemoryDCMovesTheViewportAndGivesTheDCBackOnce)
{
    wl::SetViewportOrgEx(dc, 10, 20, nullptr);
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedDrawSurface(dc));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(GetViewportOrigin(dc), Core::C2DPoint(0, 0));
    EXPECT_EQ(surface->GetInterface(kDeviceContextId), dc);
    auto* const view = static_cast<IBitmap*>(surface->GetInterface(kBitmapViewId));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetHandle(), bitmap->GetHandle());
    surface->GetSource().SetRGB(1, 0, 0);
    surface->GetPath().Rectangle(0, 0, 1, 1);
    surface->FillPath();
    // Detach hands the DC back and the surface gives it up, so a second call returns null. The
    // pixel is read after it, when the drawing has to be in the bitmap.
    EXPECT_EQ(surface->Detach(), dc);
    EXPECT_EQ(Pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(surface->Detach(), nullptr);
    EXPECT_EQ(CreateAdaptedDrawSurface(nullptr), nullptr);
}

TEST_F(DeviceContextSurfaceTest, TextOnAWindowDCIsVisibleRightAfterDetach)
{
    const wl::HWND window = Create("text", wl::WS_VISIBLE, nullptr, wl::RECT{0, 0, 120, 40});
    fills[window] = kWhite;
    wl::headless::Pump();
    const wl::HDC windowDC = wl::GetDC(window);
    wl::SetViewportOrgEx(windowDC, 10, 20, nullptr);
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedDrawSurface(windowDC));
    ASSERT_NE(surface, nullptr);
    auto* const view = static_cast<IBitmap*>(surface->GetInterface(kBitmapViewId));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetBits(), nullptr) << "the backing store serves every window of the root";
    surface->GetFont().SelectFontFace("DejaVu Sans", kFontSlantNormal, kFontWeightBold);
    surface->GetFont().SetFontSize(16);
    surface->GetSource().SetRGB(0, 0, 0);
    // Text is placed by its baseline, so (0, 0) with the moved origin puts the baseline at y = 20
    // in the window and the letters above it.
    surface->GetPath().MoveTo(0, 0);
    surface->WriteText("Text");
    const wl::HDC detached = surface->Detach();
    EXPECT_EQ(detached, windowDC);
    // Detach comes first, so the surface no longer has the DC when it is released to the window.
    wl::ReleaseDC(window, detached);
    wl::headless::Pump();
    const wl::headless::Image image = wl::headless::Snapshot(window);
    const wl::RECT ink = image.BoundingBox([](wl::COLORREF c) { return c != kWhite; });
    EXPECT_GE(ink.left, 10);
    EXPECT_LT(ink.bottom, 25) << "drawn above the baseline at (10, 20)";
    EXPECT_GT(image.CountPixels(nullptr, [](wl::COLORREF c) { return c != kWhite; }), 20);
}
} // namespace
} // namespace Orvik::Graphics::Testing

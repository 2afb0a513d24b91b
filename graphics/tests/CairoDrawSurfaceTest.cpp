/*
 * Draws through IDrawSurface and its helper interfaces and compares the outcome with cairo's own
 * state or with the bitmap's pixels. Tests on the fixture call UseBitmap first, then draw through
 * surface and read back with Pixel. Several fetch the cairo context behind the surface with
 * GetInterface, either to read what the wrapper did to it or to compute the expected value. The
 * last test works on bare cairo surfaces instead.
 */
#include "graphics/CairoDrawSurface.h"
#include "graphics/CFontDescription.h"
#include "graphics/CFontManager.h"
#include "graphics/CSharedFont.h"
#include "graphics/CairoSurfaces.h"
#include "graphics/DrawColor.h"
#include "graphics/DrawTypes.h"
#include "graphics/IBitmap.h"
#include "graphics/tests/GraphicsTest.h"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace Orvik::Graphics::Testing
{
namespace
{
using CairoDrawSurfaceTest = GraphicsTest;

// The context is borrowed from the surface, so it is read here and not destroyed.
cairo_matrix_t MatrixOf(IDrawSurface& surface)
{
    cairo_matrix_t m;
    cairo_get_matrix(static_cast<cairo_t*>(surface.GetInterface(kCairoContextId)), &m);
    return m;
}

TEST_F(CairoDrawSurfaceTest, RotateComposesExactQuarterTurnsAndIgnoresFullTurnsAndNaN)
{
    struct Case
    {
        double degrees;
        double xx, yx, xy, yy;
    };
    // 450 degrees is a full turn plus 90, hence xx 0, yx 1, xy -1, yy 0. The comparison is exact
    // on purpose: a cosine of 90 degrees computed in radians would leave about 6e-17 instead of 0.
    const Case cases[] = {{450, 0, 1, -1, 0},
                          {-90, 0, -1, 1, 0},
                          {720, 1, 0, 0, 1},
                          {0, 1, 0, 0, 1},
                          {std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, 1},
                          {180, -1, 0, 0, -1}};
    UseBitmap(4, 4);
    for (const Case& c : cases)
    {
        // Rotations add up, so each case is undone to let the next start from the same matrix.
        surface->SaveState();
        surface->GetTransform().Rotate(c.degrees);
        const cairo_matrix_t m = MatrixOf(*surface);
        EXPECT_EQ(m.xx, c.xx) << c.degrees;
        EXPECT_EQ(m.yx, c.yx) << c.degrees;
        EXPECT_EQ(m.xy, c.xy) << c.degrees;
        EXPECT_EQ(m.yy, c.yy) << c.degrees;
        surface->RestoreState();
    }
}

TEST_F(CairoDrawSurfaceTest, TextExtentsWidenByANegativeBearingAndTakeTheLineHeightInMode1)
{
    UseBitmap(4, 4);
    IDrawFont& font = surface->GetFont();
    font.SelectFontFace("DejaVu Sans", kFontSlantItalic, kFontWeightNormal);
    font.SetFontSize(40);
    cairo_t* const cairo = static_cast<cairo_t*>(surface->GetInterface(kCairoContextId));
    // An italic j starts left of its origin.
    cairo_text_extents_t e;
    // The context carries the face and size just selected through the wrapper, so cairo's own
    // measurements serve as the expected values.
    cairo_text_extents(cairo, "j", &e);
    ASSERT_LT(e.x_bearing, 0);
    const Geometry::Rectangle<double> box = font.GetTextExtents("j", kTextBoundaries);
    EXPECT_EQ(box.x, e.x_bearing);
    // The box starts at the negative bearing and still ends at the advance: a bearing of -3 and an
    // advance of 11 would give a width of 14.
    EXPECT_DOUBLE_EQ(box.width, e.x_advance - e.x_bearing);
    EXPECT_EQ(box.height, e.height);

    const Geometry::Rectangle<double> small = font.GetTextExtents("a", kTextAsTypographicLine);
    const Geometry::Rectangle<double> tall = font.GetTextExtents("Ég", kTextAsTypographicLine);
    cairo_font_extents_t line;
    cairo_font_extents(cairo, &line);
    // The box is relative to the baseline, so its top lies one ascent above it, at a negative y.
    // An accent or a descender must not change it.
    EXPECT_EQ(small.y, -line.ascent);
    EXPECT_EQ(small.height, line.ascent + line.descent);
    EXPECT_EQ(tall.y, small.y);
    EXPECT_EQ(tall.height, small.height);
}

TEST_F(CairoDrawSurfaceTest, SnappingHappensOnlyAtFractionalDeviceScalesOnBothAxes)
{
    struct Case
    {
        double sx, sy;
        bool snaps;
    };
    // Whole scales need no snapping, and 1.5 x 2 shows that a fraction on one axis alone is not
    // enough.
    const Case cases[] = {{1, 1, false}, {2, 2, false}, {3, 3, false}, {1.5, 2, false}, {1.5, 1.5, true}};
    UseBitmap(4, 4);
    cairo_surface_t* const target =
        cairo_get_target(static_cast<cairo_t*>(surface->GetInterface(kCairoContextId)));
    for (const Case& c : cases)
    {
        // The scale belongs to the target surface, so it changes device pixels while the user
        // coordinates of the rectangle stay the same.
        cairo_surface_set_device_scale(target, c.sx, c.sy);
        Geometry::Rectangle<double> rect(1.0, 1.0, 1.0, 1.0);
        SnapRectangleToDevicePixels(*surface, rect, kSnapTop | kSnapLeft | kSnapBottom | kSnapRight);
        if (c.snaps)
        {
            // 1.5 device pixels round to 2: user 4/3; 3 round to 3: user 2.
            EXPECT_DOUBLE_EQ(rect.x, 4.0 / 3.0);
            EXPECT_DOUBLE_EQ(rect.width, 2.0 - 4.0 / 3.0);
        }
        else
        {
            EXPECT_EQ(rect, Geometry::Rectangle<double>(1.0, 1.0, 1.0, 1.0)) << c.sx << " " << c.sy;
        }
    }
    cairo_surface_set_device_scale(target, 1, 1);
}

TEST_F(CairoDrawSurfaceTest, PaintWithMaskWithoutMaskPaintsLikePaint)
{
    UseBitmap(6, 6);
    surface->GetSource().SetRGB(1, 0, 0);
    surface->PaintWithMask();
    const std::uint32_t withoutMask = Pixel(5, 5);
    bitmap->Clear();
    // Clear changes the pixels without going through the surface, so the surface is told before it
    // draws again.
    surface->MarkDirty();
    surface->Paint();
    EXPECT_EQ(Pixel(5, 5), withoutMask);
    EXPECT_EQ(withoutMask, 0xFFFF0000u);

    surface->GetMask().SetRGBA(0, 0, 0, 0.5);
    bitmap->Clear();
    surface->MarkDirty();
    surface->PaintWithMask();
    // Opaque red through a mask of 0.5 gives an alpha of 127.5, which rounds to 0x80.
    EXPECT_EQ(Pixel(0, 0) >> 24, 0x80u);
}

TEST_F(CairoDrawSurfaceTest, APatternSelectedAfterItsSurfaceIsGoneDoesNothing)
{
    UseBitmap(4, 4);
    std::unique_ptr<IDrawPattern> pattern(surface->GetPatterns().NewRGB(0, 1, 0));
    ASSERT_NE(pattern, nullptr);
    pattern->SelectAsSource();
    surface->Paint();
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    // The pattern outlives its surface here. The two calls below have no expectation to check;
    // they pass by returning.
    surface.reset();
    pattern->SelectAsSource();
    pattern->SelectAsMask();
}

TEST_F(CairoDrawSurfaceTest, ClipRectanglesIterateAndAnEndedIteratorGivesAnEmptyRectangle)
{
    UseBitmap(20, 20);
    surface->GetPath().Rectangle(2, 3, 4, 5);
    surface->ClipWithPath();
    std::unique_ptr<Containers::IConstIterator<Geometry::Rectangle<double>>> rects(
        surface->GetClipping().CreateClipRectangles());
    ASSERT_NE(rects, nullptr);
    // A new iterator stands at its end until Reset moves it to the first rectangle.
    EXPECT_TRUE(rects->IsDone());
    // At the end GetValue still returns a pointer that can be read, to an empty rectangle rather
    // than null.
    EXPECT_EQ(*rects->GetValue(), Geometry::Rectangle<double>());
    rects->Reset();
    ASSERT_FALSE(rects->IsDone());
    EXPECT_EQ(*rects->GetValue(), Geometry::Rectangle<double>(2, 3, 4, 5));
    rects->Next();
    EXPECT_TRUE(rects->IsDone());
    EXPECT_EQ(*rects->GetValue(), Geometry::Rectangle<double>());
    EXPECT_TRUE(surface->GetClipping().IsInClip(3, 4));
    EXPECT_FALSE(surface->GetClipping().IsInClip(10, 10));

    surface->GetPath().Clear();
    // A curved clip cannot be listed as rectangles, so the answer is null instead of an iterator;
    // callers have to check for it.
    surface->GetPath().Arc(10, 10, 5, 0, 360);
    surface->ClipWithPath();
    EXPECT_EQ(surface->GetClipping().CreateClipRectangles(), nullptr);
}

TEST_F(CairoDrawSurfaceTest, TheBitmapViewIsMadeOnceAndAnswersTheBitmapsPixels)
{
    UseBitmap(4, 4);
    auto* const view = static_cast<IBitmap*>(surface->GetInterface(kBitmapViewId));
    ASSERT_NE(view, nullptr);
    // The same pointer comes back on the second request, so callers share one view and the test
    // does not delete it.
    EXPECT_EQ(surface->GetInterface(kBitmapViewId), view);
    EXPECT_EQ(view->GetHandle(), bitmap->GetHandle());
    EXPECT_NE(surface->GetInterface(kDeviceContextId), nullptr);
    EXPECT_EQ(surface->GetInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
}

// Black text on white in DejaVu Sans of the quality.
void WriteBlackOnWhite(IDrawSurface& surface, int quality)
{
    CFontDescription description;
    description.SetFaceName("DejaVu Sans");
    description.SetSize(20, 1);
    description.SetQuality(quality);
    CSharedFont font(GetFontManager(), description);
    surface.GetSource().SetRGB(1, 1, 1);
    surface.Paint();
    // The font is a local passed by address, so it has to live until the text is written.
    surface.GetFont().SetFont(&font);
    surface.GetSource().SetRGB(0, 0, 0);
    // The current point is where the text starts, with y on the baseline.
    surface.GetPath().MoveTo(2, 25);
    surface.WriteText("Rounded glyphs @");
}

TEST_F(CairoDrawSurfaceTest, QualityThreeTextHasNoPartlyCoveredPixelQualityOneHasSome)
{
    for (const int quality : {3, 1})
    {
        UseBitmap(200, 40);
        WriteBlackOnWhite(*surface, quality);
        int partial = 0;
        int black = 0;
        for (int y = 0; y < 40; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                const std::uint32_t p = Pixel(x, y) & 0xFFFFFF;
                // With alpha masked off, a pixel that is neither pure black nor pure white is a
                // partly covered edge.
                partial += p != 0 && p != 0xFFFFFF ? 1 : 0;
                black += p == 0 ? 1 : 0;
            }
        }
        // Without this, a run that drew nothing would also have no partly covered pixel and would
        // pass at quality 3.
        EXPECT_GT(black, 0) << quality;
        if (quality == 3)
        {
            EXPECT_EQ(partial, 0);
        }
        else
        {
            EXPECT_GT(partial, 0);
        }
    }
}
} // namespace
} // namespace Orvik::Graphics::Testing

namespace Orvik::Graphics::Testing
{
namespace
{
TEST_F(CairoDrawSurfaceTest, ANullFontRestoresCairosDefaultFace)
{
    UseBitmap(4, 4);
    cairo_t* const cairo = static_cast<cairo_t*>(surface->GetInterface(kCairoContextId));
    // A fresh context has cairo's built-in toy face, so the face's type is enough to tell the
    // default from a font that was set.
    ASSERT_EQ(cairo_font_face_get_type(cairo_get_font_face(cairo)), CAIRO_FONT_TYPE_TOY);
    CSharedFont font(GetFontManager(), CFontDescription());
    // The description is changed after the font was constructed but before it is set, and the size
    // of 18 must still reach the context's font matrix.
    font.GetDescription().SetFaceName("DejaVu Sans");
    font.GetDescription().SetSize(18, 1);
    surface->GetFont().SetFont(&font);
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(cairo)), CAIRO_FONT_TYPE_FT);
    cairo_matrix_t size;
    cairo_get_font_matrix(cairo, &size);
    EXPECT_EQ(size.xx, 18);
    surface->GetFont().SetFont(nullptr);
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(cairo)), CAIRO_FONT_TYPE_TOY);
}

TEST(CairoSurfaces, OnlyImageTargetsAndTheirDCsGiveBitmapViews)
{
    cairo_surface_t* const recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    // A recording surface keeps drawing commands and no pixels, so there is nothing a bitmap view
    // could show.
    EXPECT_EQ(BitmapOfCairoSurface(recording), nullptr);
    EXPECT_EQ(BitmapOfCairoSurface(nullptr), nullptr);
    cairo_surface_destroy(recording);
    cairo_surface_t* const image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    const std::unique_ptr<IBitmap> view(BitmapOfCairoSurface(image));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSize(), Core::C2DSize(3, 2));
    // The image was made by cairo directly and has no bitmap handle behind it; the view can still
    // answer its size.
    EXPECT_EQ(view->GetHandle(), nullptr);
    // The view is freed only at the end of the test, after the test has given up its own reference
    // to the image.
    cairo_surface_destroy(image);
}
} // namespace
} // namespace Orvik::Graphics::Testing

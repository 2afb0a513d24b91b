/*
 * Draws with the helper functions on small bitmaps and checks the outcome in pixels, in clip
 * queries or in cairo's status. A test calls UseBitmap first to get a bitmap and its surface, sets
 * font, colour or transformation on that surface, and then calls the helper. The batch test draws
 * the same scene twice, excluding rectangles one at a time and then within CClipExclusionBatch
 * scopes, and compares whole bitmaps.
 */
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/CClipExclusionBatch.h"
#include "graphics/DrawTypes.h"
#include "graphics/tests/GraphicsTest.h"

#include <cairo.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Orvik::Graphics::Testing
{
namespace
{
using DrawSurfaceHelpersTest = GraphicsTest;

// Where the top of the text box lies on the screen, and whether the text
// runs across or up and down.
enum class Side
{
    kTop,
    kBottom,
    kLeft,
    kRight,
    // For slanted text, which has no single side to start from.
    kAny
};

TEST_F(DrawSurfaceHelpersTest, RotatedTextBoxesStartFromTheirCornerAndStayInTheRectangle)
{
    struct Case
    {
        double angle;
        int width;
        int height;
        Side top;
        bool across;
    };
    // A quarter turn swaps the sides of the rectangle, so the text has 120 pixels to run along in
    // each of the upright cases. -90 has to behave like 270.
    const Case cases[] = {
        {0, 120, 60, Side::kTop, true},      {90, 60, 120, Side::kLeft, false},
        {180, 120, 60, Side::kBottom, true}, {270, 60, 120, Side::kRight, false},
        {-90, 60, 120, Side::kRight, false}, {45, 100, 100, Side::kAny, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        UseBitmap(c.width, c.height);
        surface->GetFont().SelectFontFace("DejaVu Sans", kFontSlantNormal, kFontWeightNormal);
        surface->GetFont().SetFontSize(14);
        surface->GetSource().SetRGB(0, 0, 0);
        CTextLayoutOptions options;
        // Aligned to the top, the text lies against one edge of its box. The rotation carries that
        // edge to the side named in the case, where the 6 pixel margins look for ink.
        options.verticalAlignment = CTextLayoutOptions::kTop;
        options.angle = c.angle;
        WriteTextInRect(*surface, "Rotated", Core::C2DRectangle(0, 0, c.width, c.height), options, nullptr);
        const Geometry::Rectangle<int> ink = Ink();
        ASSERT_GT(ink.width, 0);
        EXPECT_GE(ink.x, 0);
        EXPECT_GE(ink.y, 0);
        if (c.top != Side::kAny)
        {
            // The shape of the ink tells the direction: wider than high means the text runs
            // across. At 45 degrees neither extent says anything, so that case skips this.
            EXPECT_EQ(ink.width > ink.height, c.across);
        }
        switch (c.top)
        {
        case Side::kTop:
            EXPECT_LT(ink.y, 6);
            break;
        case Side::kBottom:
            EXPECT_GT(ink.y + ink.height, c.height - 6);
            break;
        case Side::kLeft:
            EXPECT_LT(ink.x, 6);
            break;
        case Side::kRight:
            EXPECT_GT(ink.x + ink.width, c.width - 6);
            break;
        case Side::kAny:
            EXPECT_LE(ink.x + ink.width, c.width);
            EXPECT_LE(ink.y + ink.height, c.height);
            break;
        }
    }
}

TEST_F(DrawSurfaceHelpersTest, DegenerateScalesAndAnglesLeaveTheSurfaceAbleToDraw)
{
    UseBitmap(20, 20);
    CDIBBitmap image({4, 4}, 32);
    auto* const pixels = static_cast<std::uint32_t*>(image.GetBits());
    std::fill(pixels, pixels + 16, 0xFFFF0000u);
    // An empty destination gives a scale of zero and an empty source a division by zero. Cairo
    // refuses a matrix that can't be inverted and the context then stays in its error state,
    // ignoring later drawing, so one such call could silence the whole surface.
    DrawImageRegionScaled(*surface, image, {0, 0, 4, 4}, {0, 0, 0, 10}, kFilterBilinear, 1.0, false);
    DrawImageRegionScaled(*surface, image, {0, 0, 0, 4}, {0, 0, 10, 10}, kFilterBilinear, 1.0, false);
    CTextLayoutOptions options;
    options.angle = std::numeric_limits<double>::infinity();
    surface->GetSource().SetRGB(0, 0, 0);
    WriteTextInRect(*surface, "x", {0, 0, 20, 20}, options, nullptr);
    cairo_t* const cairo = static_cast<cairo_t*>(surface->GetInterface(kCairoContextId));
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    // Drawing after the degenerate calls shows that the surface still works. Four pixels stretched
    // to eight from (10, 10) cover 10 to 17, so (17, 17) is the last one painted.
    DrawImageRegionScaled(*surface, image, {0, 0, 4, 4}, {10, 10, 8, 8}, kFilterNearest, 1.0, false);
    EXPECT_EQ(Pixel(17, 17), 0xFFFF0000u);
    // Just the red channel is compared, as the black text may have left alpha here without adding
    // red.
    EXPECT_EQ(Pixel(9, 9) & 0x00FF0000u, 0u);
}

TEST_F(DrawSurfaceHelpersTest, ImageRegionsPaintTheirSourcePixelsAtTheDestination)
{
    UseBitmap(10, 10);
    CDIBBitmap image({4, 4}, 32);
    auto* const pixels = static_cast<std::uint32_t*>(image.GetBits());
    std::fill(pixels, pixels + 16, 0xFF00FF00u);
    // Index 5 is column 1 of row 1 in an image four pixels wide, the corner where the copied
    // region starts.
    pixels[5] = 0xFF0000FFu;
    DrawImageRegion(*surface, image, {1, 1}, {6, 6}, {2, 2});
    EXPECT_EQ(Pixel(6, 6), 0xFF0000FFu);
    EXPECT_EQ(Pixel(7, 7), 0xFF00FF00u);
    // The region is two pixels wide and high, so it ends at (7, 7).
    EXPECT_EQ(Pixel(8, 8), 0u);
    DrawImageRegionWithOpacity(*surface, image, {0, 0}, {0, 0}, {1, 1}, 0);
    EXPECT_EQ(Pixel(0, 0), 0u);
}

TEST_F(DrawSurfaceHelpersTest, ClipHelpersNarrowTheClipUntilItIsEmpty)
{
    UseBitmap(20, 20);
    EXPECT_FALSE(IsZeroSized(*surface));
    surface->SaveState();
    ClipToRect(*surface, {30, 30, 5, 5});
    EXPECT_TRUE(IsZeroSized(*surface));
    // Brings back the full clip; the exclusions below would otherwise start from an empty one and
    // prove nothing.
    surface->RestoreState();
    ExcludeRectFromClip(*surface, {0, 0, 10, 20});
    EXPECT_FALSE(surface->GetClipping().IsInClip(5, 5));
    EXPECT_TRUE(surface->GetClipping().IsInClip(15, 5));
    ExcludeRectFromClip(*surface, {0, 0, 20, 20});
    EXPECT_TRUE(IsZeroSized(*surface));
}

TEST_F(DrawSurfaceHelpersTest, ABatchOfExclusionsClipsLikeExcludingOneByOne)
{
    // Overlapping, crossing and partly outside.
    const Core::C2DRectangle holes[] = {{2, 2, 10, 10}, {8, 8, 10, 10},   {30, 0, 5, 40},
                                        {0, 30, 50, 5}, {45, 35, 20, 20}, {8, 8, 10, 10}};
    const auto paint = [](IDrawSurface& target)
    {
        target.GetSource().SetRGBA(0, 0, 1, 1);
        target.Paint();
        target.Flush();
    };
    const auto pixels = [](CDIBBitmap& bitmap)
    {
        const auto* const words = static_cast<const std::uint32_t*>(bitmap.GetBits());
        // Copies the pixels, so the first result can be kept and compared with the second bitmap
        // later. The paint above flushes first, which puts the drawing into these bits.
        return std::vector<std::uint32_t>(words, words + 100 * 80);
    };
    // A scale of 1.5 puts odd edges between pixels, 5 at 7.5, where antialiasing would show a
    // difference between the two ways. At 2 the hole at (45, 35) runs from (90, 70) to (130, 110),
    // past the bitmap's edge.
    for (const double scale : {1.0, 2.0, 1.5})
    {
        UseBitmap(100, 80);
        surface->GetTransform().Scale(scale, scale);
        for (const Core::C2DRectangle& hole : holes)
        {
            ExcludeRectFromClip(*surface, hole);
        }
        ExcludeRectFromClip(*surface, {40, 0, 2, 2});
        paint(*surface);
        const std::vector<std::uint32_t> oneByOne = pixels(*bitmap);

        CDIBBitmap batched({100, 80}, 32);
        const std::unique_ptr<IDrawSurface> target(batched.CreateDrawSurface());
        target->GetTransform().Scale(scale, scale);
        CDIBBitmap other({10, 10}, 32);
        const std::unique_ptr<IDrawSurface> otherSurface(other.CreateDrawSurface());
        {
            // The batch collects for its own surface while it lives and clips when its scope ends,
            // so the braces here decide when the clip changes.
            const CClipExclusionBatch batch(*target);
            for (const Core::C2DRectangle& hole : holes)
            {
                ExcludeRectFromClip(*target, hole);
            }
            EXPECT_TRUE(target->GetClipping().IsInClip(5, 5)) << "collected, not clipped yet";
            {
                const CClipExclusionBatch inner(*otherSurface);
                // The newest batch belongs to another surface, so this exclusion has to find its
                // way to the outer one.
                ExcludeRectFromClip(*target, {40, 0, 2, 2});
                ExcludeRectFromClip(*otherSurface, {0, 0, 10, 10});
            }
            EXPECT_TRUE(IsZeroSized(*otherSurface)) << "the inner batch clipped its own surface";
        }
        EXPECT_FALSE(target->GetClipping().IsInClip(5, 5));
        EXPECT_FALSE(target->GetClipping().IsInClip(40.5, 0.5))
            << "the outer batch took the inner's rectangle";
        paint(*target);
        EXPECT_EQ(pixels(batched), oneByOne) << scale;
        // The point (22, 22) lies in none of the holes, so the exclusion that follows is what
        // removes it.
        EXPECT_TRUE(target->GetClipping().IsInClip(22, 22));
        ExcludeRectFromClip(*target, {20, 20, 5, 5});
        EXPECT_FALSE(target->GetClipping().IsInClip(22, 22)) << "after the batch, exclusions clip at once";
    }
}

TEST_F(DrawSurfaceHelpersTest, PixelLinesAndInsetFramesCoverWholePixels)
{
    UseBitmap(12, 12);
    surface->GetSource().SetRGB(1, 0, 0);
    surface->GetSettings().SetLineWidth(1);
    StrokePixelLine(*surface, {2, 5}, {10, 5});
    EXPECT_EQ(Pixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(9, 5), 0xFFFF0000u);
    // A line of width 1 centred on y = 5 would half cover rows 4 and 5. Full red in row 5 and
    // nothing in row 4 show that it was moved onto the pixel centres.
    EXPECT_EQ(Pixel(2, 4), 0u);
    bitmap->Clear();
    // Clear changes the bits without the surface knowing, so the surface is told before the next
    // drawing.
    surface->MarkDirty();
    StrokeInsetRect(*surface, {0, 0, 12, 12});
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    // The frame lies inside the rectangle: column 11 is the last one in a width of 12.
    EXPECT_EQ(Pixel(11, 6), 0xFFFF0000u);
    EXPECT_EQ(Pixel(6, 6), 0u);
}
} // namespace
} // namespace Orvik::Graphics::Testing

/*
 * Builds small bitmaps whose pixel words encode their own coordinates, gives them to an image
 * catalog, a film strip drawer and an image drawer, and checks what comes out. Drawing is judged
 * by reading words back from the fixture's bitmap, hit tests by their answer or by the point that
 * reaches a recording mask. A test that draws must call UseBitmap first, because the surface does
 * not exist before; a second call starts again with clear pixels and a device scale of 1. Expected
 * values follow from the source coordinates, so a wrong offset or scale shows as a wrong word.
 */
#include "graphics/CDIBBitmap.h"
#include "graphics/CEmptyResource.h"
#include "graphics/CImageCatalog.h"
#include "graphics/CImageGraphics.h"
#include "graphics/CMultiFilmStripDrawer.h"
#include "graphics/CSharedBitmapResource.h"
#include "graphics/DrawTypes.h"
#include "graphics/tests/GraphicsTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace Orvik::Graphics;
using Orvik::Core::C2DPoint;
using Orvik::Core::C2DSize;

// A resource over a new 32-bit bitmap whose pixel (x, y) is the word the
// function gives.
CSharedBitmapResource* Picture(int width, int height, const std::function<std::uint32_t(int, int)>& pixel,
                               double drawScale = 1.0)
{
    // Raw pointers go from here to the resource and from the resource to the caller; neither this
    // helper nor the tests delete them.
    auto* const bitmap = new CDIBBitmap(C2DSize(width, height), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // A 32-bit row needs no padding, so the stride equals the width: in a 40-wide picture,
            // pixel (5, 120) is word 4805.
            words[y * width + x] = pixel(x, y);
        }
    }
    return new CSharedBitmapResource(bitmap, drawScale, false, nullptr, "picture");
}

// Opaque pixels that encode their row.
std::uint32_t RowPixel(int, int y)
{
    // The row starts in the blue byte, so row 123 gives 0xFF00007B. From row 256 on it runs into
    // green, which keeps the 400 rows of the tall strip distinct.
    return 0xFF000000u | static_cast<std::uint32_t>(y);
}

std::uint32_t ColumnPixel(int x, int)
{
    // The shift binds tighter than the OR, so the column lands in the green byte: column 60 gives
    // 0xFF003C00. Columns up to 255 fit; the widest picture here has 100.
    return 0xFF000000u | static_cast<std::uint32_t>(x) << 8;
}

std::uint32_t White(int, int)
{
    return 0xFFFFFFFFu;
}

// A mask that records where it was asked.
class RecordingMask : public CEmptyResource
{
public:
    // Keeps a reference, so the vector must still exist whenever a hit test reaches the mask. It
    // also lets the const IsOpaque record points.
    explicit RecordingMask(std::vector<C2DPoint>& asked) : m_asked(asked) {}
    bool IsOpaque(const C2DPoint& point) const override
    {
        m_asked.push_back(point);
        // A constant true makes the mask's answer differ from the rectangle's for points outside
        // the image.
        return true;
    }

private:
    std::vector<C2DPoint>& m_asked;
};

// The total is never reset, so a test compares running counts. The requested rectangle is ignored.
class RedrawCounter : public Orvik::Core::TIArgCommand<const Orvik::Core::C2DRectangle&>
{
public:
    void Execute(const Orvik::Core::C2DRectangle&) override { ++count; }
    int count = 0;
};

class ImageCatalogTest : public Orvik::Graphics::Testing::GraphicsTest
{
protected:
    void SetDeviceScale(double scale)
    {
        // The scale is set on the Cairo surface under the context, not in the context's matrix,
        // and stays until it is set again or UseBitmap replaces the surface. Pixel() still reads
        // raw device pixels.
        cairo_surface_set_device_scale(
            cairo_get_target(static_cast<cairo_t*>(surface->GetInterface(kCairoContextId))), scale, scale);
    }
};

TEST_F(ImageCatalogTest, CatalogIndicesOutsideOrEmptyNameNothing)
{
    CDynamicImageCatalog catalog(4);
    catalog.SetImage(0, Picture(20, 10, White), nullptr);
    catalog.SetImage(1, Picture(20, 10, White), nullptr);
    catalog.SetImage(3, Picture(5, 5, White), nullptr);
    // Index 7 lies past the count of four and index 2 stays empty, so the loop below meets an
    // index below zero, an empty entry and the first index past the end.
    catalog.SetImage(7, Picture(5, 5, White), nullptr);
    for (const int index : {-1, 2, 4})
    {
        EXPECT_EQ(catalog.GetImage(index), nullptr) << index;
        EXPECT_EQ(catalog.GetImageSize(index), C2DSize()) << index;
        EXPECT_FALSE(catalog.HitTest(index, C2DPoint(1, 1), C2DPoint())) << index;
        EXPECT_TRUE(catalog.IsImageTransparent(index)) << index;
        // Setting the opacity of an image that is not there counts as success, not as a failure.
        EXPECT_TRUE(catalog.SetImageOpacity(index, 0.5)) << index;
        EXPECT_FALSE(catalog.IsSameImage(index, 0)) << index;
    }
    // Without a mask, the image's rectangle decides.
    const struct
    {
        // The rectangle is half open: a 20 x 10 image is hit at (19, 9) but missed at x = 20 and
        // at y = 10.
        C2DPoint point;
        bool hit;
    } hits[] = {{C2DPoint(19, 9), true},
                {C2DPoint(20, 5), false},
                {C2DPoint(5, 10), false},
                {C2DPoint(0, -1), false}};
    for (const auto& hit : hits)
    {
        EXPECT_EQ(catalog.HitTest(0, hit.point, C2DPoint()), hit.hit) << hit.point.x << "," << hit.point.y;
    }
    // The last argument is the image's position: (29, 19) less (10, 10) is (19, 9), the last pixel
    // inside.
    EXPECT_TRUE(catalog.HitTest(0, C2DPoint(29, 19), C2DPoint(10, 10)));
    // With a mask, only the mask decides.
    std::vector<C2DPoint> asked;
    catalog.SetImage(1, Picture(20, 10, White), new RecordingMask(asked));
    // The point is far outside the 20 x 10 image, yet it hits. The mask gets it relative to the
    // image's position: 100 - 10 and 100 - 20.
    EXPECT_TRUE(catalog.HitTest(1, C2DPoint(100, 100), C2DPoint(10, 20)));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], C2DPoint(90, 80));

    // Shrinking drops entry 3, and growing again brings back an empty entry, not the old picture.
    // Entry 1, below the cut, survives. A negative count becomes zero.
    catalog.SetCount(2);
    EXPECT_EQ(catalog.GetImage(3), nullptr);
    catalog.SetCount(4);
    EXPECT_EQ(catalog.GetCount(), 4);
    EXPECT_EQ(catalog.GetImage(3), nullptr);
    EXPECT_NE(catalog.GetImage(1), nullptr);
    catalog.SetCount(-3);
    EXPECT_EQ(catalog.GetCount(), 0);
}

TEST_F(ImageCatalogTest, FilmStripsShowOneFrame)
{
    CMultiFilmStripDrawer strip;
    strip.GetCatalog().SetCount(1);
    // 400 rows in 10 frames make 40 rows a frame.
    strip.GetCatalog().SetImage(0, Picture(40, 400, RowPixel), nullptr);
    strip.SetFrameCount(10);
    strip.UpdateSize();
    EXPECT_EQ(strip.GetSize(), C2DSize(40, 40));
    strip.SetFrameIndex(3);
    // Ten rows taller than a frame, so that anything drawn past the frame would show at row 40.
    UseBitmap(40, 50);
    strip.Draw(*surface);
    for (const int y : {0, 17, 39})
    {
        // Frame 3 starts at source row 3 * 40 = 120, so row 17 of the bitmap must show source row
        // 137.
        EXPECT_EQ(Pixel(5, y), RowPixel(5, 120 + y)) << y;
    }
    EXPECT_EQ(Pixel(5, 40), 0u);
    EXPECT_TRUE(strip.IsOpaque(C2DPoint(39, 39)));
    EXPECT_FALSE(strip.IsOpaque(C2DPoint(40, 0)));

    // A frame count below 1 counts as 1.
    for (const int count : {0, -2})
    {
        // One frame covers all 400 rows. The frame index was last set to 3, past that single
        // frame, so even (5, 5) misses.
        strip.SetFrameCount(count);
        strip.UpdateSize();
        EXPECT_EQ(strip.GetSize(), C2DSize(40, 400));
        EXPECT_FALSE(strip.IsOpaque(C2DPoint(5, 5)));
    }

    CMultiFilmStripDrawer horizontal;
    horizontal.SetVertical(false);
    horizontal.GetCatalog().SetCount(2);
    std::vector<C2DPoint> asked;
    horizontal.GetCatalog().SetImage(0, Picture(100, 10, ColumnPixel), new RecordingMask(asked));
    horizontal.SetFrameCount(3);
    horizontal.UpdateSize();
    // The division drops the remainder: 100 / 3 is 33, and the last column belongs to no frame.
    EXPECT_EQ(horizontal.GetSize(), C2DSize(33, 10));
    horizontal.SetFrameIndex(1);
    EXPECT_TRUE(horizontal.IsOpaque(C2DPoint(2, 4)));
    ASSERT_EQ(asked.size(), 1u);
    // Frame 1 starts at column 33, so the mask is asked at 33 + 2 = 35.
    EXPECT_EQ(asked[0], C2DPoint(35, 4));

    CMultiFilmStripDrawer two;
    two.GetCatalog().SetCount(3);
    two.GetCatalog().SetImage(0, Picture(30, 30, White), nullptr);
    two.GetCatalog().SetImage(2, Picture(50, 20, White), nullptr);
    two.UpdateSize();
    // Width and height are maximised separately: 50 comes from entry 2 and 30 from entry 0, while
    // the empty entry 1 adds nothing.
    EXPECT_EQ(two.GetSize(), C2DSize(50, 30));
}

TEST_F(ImageCatalogTest, SwitchingToTheSamePictureDoesNotRedraw)
{
    CMultiFilmStripDrawer strip;
    RedrawCounter redraws;
    strip.GetRedrawRequestEvent().Connect(&redraws);
    strip.GetCatalog().SetCount(3);
    CSharedBitmapResource* const picture = Picture(4, 4, White);
    strip.GetCatalog().SetImage(0, picture, nullptr);
    // Entry 1 is a second resource, under another name, around the very bitmap that entry 0 uses.
    strip.GetCatalog().SetImage(
        1,
        new CSharedBitmapResource(static_cast<ISharedBitmap*>(picture->GetBitmapForScale(1.0)), 1.0, false,
                                  nullptr, "other"),
        nullptr);
    strip.SetImageIndex(1);
    EXPECT_EQ(redraws.count, 1);
    // Entry 2 has the same size but a bitmap of its own, so switching to it must add a request.
    strip.GetCatalog().SetImage(
        2, new CSharedBitmapResource(new CDIBBitmap(C2DSize(4, 4), 32), 1.0, false, nullptr, "same"),
        nullptr);
    strip.SetImageIndex(2);
    EXPECT_EQ(redraws.count, 2);
    // Repeating the current index adds no request, nor does setting frame 0, the first frame index
    // this test sets.
    strip.SetImageIndex(2);
    strip.SetFrameIndex(0);
    EXPECT_EQ(redraws.count, 2);
}

TEST_F(ImageCatalogTest, TiledImagesRepeatFromTheCornerAtDeviceResolution)
{
    CImageGraphics graphics;
    graphics.SetImage(Picture(16, 16, [](int x, int y) { return 0xFF000000u | x << 8 | y; }), nullptr);
    graphics.SetFillMode(CImageGraphics::kFillRepeat);
    graphics.SetSize(C2DSize(40, 10));
    // Twice the drawer's size, so the draw at device scale 2 fits as well.
    UseBitmap(80, 20);
    graphics.Draw(*surface);
    EXPECT_EQ(graphics.GetCache().GetSize(), C2DSize(40, 10));
    // 17 wraps to column 1 of the 16-wide tile, and 39 to column 7; the column is in green, the
    // row in blue.
    EXPECT_EQ(Pixel(17, 3), 0xFF000103u);
    EXPECT_EQ(Pixel(39, 9), 0xFF000709u);
    EXPECT_EQ(Pixel(40, 3), 0u);
    SetDeviceScale(2);
    graphics.Draw(*surface);
    // The cache is sized in device pixels: 40 x 10 at scale 2 needs 80 x 20.
    EXPECT_EQ(graphics.GetCache().GetSize(), C2DSize(80, 20));
    // A new image is drawn into the cache at the next paint.
    graphics.SetImage(Picture(16, 16, White), nullptr);
    graphics.Draw(*surface);
    SetDeviceScale(1);
    EXPECT_EQ(Pixel(30, 5), 0xFFFFFFFFu);
    // Hit tests wrap into the image with the remainder's sign.
    std::vector<C2DPoint> asked;
    graphics.SetImage(Picture(10, 10, White), new RecordingMask(asked));
    // Only the recorded points matter here. C++'s remainder keeps the sign of the dividend: -1 %
    // 10 is -1, while 23 and 17 wrap to 3 and 7.
    graphics.IsOpaque(C2DPoint(-1, 3));
    graphics.IsOpaque(C2DPoint(23, 17));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], C2DPoint(-1, 3));
    EXPECT_EQ(asked[1], C2DPoint(3, 7));
}

TEST_F(ImageCatalogTest, StretchedImagesFillTheDeviceArea)
{
    CImageGraphics graphics;
    graphics.SetImage(Picture(10, 10, White), nullptr);
    graphics.SetFillMode(CImageGraphics::kFillStretch);
    graphics.SetSize(C2DSize(100, 50));
    UseBitmap(130, 70);
    SetDeviceScale(1.25);
    graphics.Draw(*surface);
    // 50 * 1.25 is 62.5, and the half pixel is rounded up to 63 so that the last row is covered.
    EXPECT_EQ(graphics.GetCache().GetSize(), C2DSize(125, 63));
    // The new surface is back at scale 1, and the next draw must size the cache for it again.
    UseBitmap(130, 70);
    graphics.Draw(*surface);
    EXPECT_EQ(graphics.GetCache().GetSize(), C2DSize(100, 50));
    EXPECT_EQ(Pixel(99, 49), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(100, 49), 0u);
    // Opacity is applied to the cache's paint.
    EXPECT_TRUE(graphics.SetOpacity(0.5));
    // Clear pixels are needed here: half-opaque white painted over the earlier opaque white would
    // still read as opaque.
    UseBitmap(100, 50);
    graphics.Draw(*surface);
    EXPECT_EQ(Pixel(50, 25) >> 24, 0x80u);
}

TEST_F(ImageCatalogTest, StretchedImagesAreHitWhereTheirPictureIs)
{
    // The mask's left half is white: hit there whatever the drawer's size.
    const struct
    {
        C2DSize drawer;
        C2DPoint point;
        bool hit;
    } cases[] = {
        {C2DSize(40, 20), C2DPoint(19, 10), true}, {C2DSize(40, 20), C2DPoint(21, 10), false},
        {C2DSize(10, 5), C2DPoint(4, 2), true},    {C2DSize(10, 5), C2DPoint(6, 2), false},
        {C2DSize(20, 10), C2DPoint(9, 9), true},   {C2DSize(20, 10), C2DPoint(10, 0), false},
    };
    for (const auto& c : cases)
    {
        CImageGraphics graphics;
        // The mask's right half is half-transparent black, which must count as a miss. In a
        // 40-wide drawer x = 19 maps to mask column 9 and x = 21 to column 10; in a 10-wide one, 4
        // maps to 8 and 6 to 12.
        graphics.SetImage(Picture(20, 10, White),
                          Picture(20, 10, [](int x, int) { return x < 10 ? 0xFFFFFFFFu : 0x80000000u; }));
        graphics.SetFillMode(CImageGraphics::kFillStretch);
        graphics.SetSize(c.drawer);
        EXPECT_EQ(graphics.IsOpaque(c.point), c.hit) << c.drawer.width << " " << c.point.x;
    }
    CImageGraphics empty;
    empty.SetFillMode(CImageGraphics::kFillStretch);
    EXPECT_FALSE(empty.IsOpaque(C2DPoint(0, 0)));
}

TEST_F(ImageCatalogTest, PlainImagesStretchAndPassTheirOpacityOn)
{
    CImageGraphics graphics;
    EXPECT_EQ(graphics.GetImageSize(), C2DSize());
    EXPECT_TRUE(graphics.IsTransparent());
    graphics.SetImage(Picture(100, 20, ColumnPixel), nullptr);
    graphics.SetSize(C2DSize(200, 20));
    // A 100-wide image leaves half of the 200-wide drawer uncovered, so the drawer counts as
    // transparent although the picture is opaque.
    EXPECT_TRUE(graphics.IsTransparent());
    graphics.SetStretchWidth(true);
    UseBitmap(200, 20);
    graphics.Draw(*surface);
    // Stretched to double width, column 121 falls in source column 60. The exact word also shows
    // that neighbouring columns are not blended in.
    EXPECT_EQ(Pixel(121, 5), ColumnPixel(60, 5));
    graphics.SizeToImage();
    EXPECT_EQ(graphics.GetSize(), C2DSize(100, 20));
    // At the image's own size the opaque picture covers the whole drawer.
    EXPECT_FALSE(graphics.IsTransparent());
    EXPECT_TRUE(graphics.SetOpacity(0.5));
    graphics.SetStretchWidth(false);
    UseBitmap(100, 20);
    graphics.Draw(*surface);
    EXPECT_EQ(Pixel(10, 5) >> 24, 0x80u);
}
} // namespace

/*
 * Checks how long shared bitmap pixels live, how simple regions compute their boxes, and when an
 * offscreen bitmap can be drawn on. Ownership is watched through reference counts and handles,
 * regions through their bounding boxes, and offscreens through the surfaces they create.
 */
#include "graphics/CDIBBitmap.h"
#include "graphics/COffscreen.h"
#include "graphics/CSimple2DRegion.h"
#include "graphics/IDrawSurface.h"
#include "graphics/ISharedImage.h"
#include "windowing/tests/LayerTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::Graphics::Testing
{
namespace
{
using BitmapTest = wl::testing::LayerTest;

TEST_F(BitmapTest, SharesAndImagesHoldThePixelsUntilTheLastGoes)
{
    auto bitmap = std::make_unique<CDIBBitmap>(Core::C2DSize(3, 3), 32);
    std::unique_ptr<ISharedBitmap> share(bitmap->Share());
    // The bitmap and its share count as one each; the image below makes three.
    EXPECT_EQ(bitmap->GetRefCount(), 2);
    std::unique_ptr<ISharedImage> image(bitmap->CreateImage());
    EXPECT_EQ(image->GetRefCount(), 3);
    share.reset();
    EXPECT_EQ(bitmap->GetRefCount(), 2);
    // Read before the bitmap goes, to compare with what the surviving image answers.
    const wl::HBITMAP handle = bitmap->GetHandle();
    bitmap.reset();
    EXPECT_EQ(image->GetHandle(), handle);
    EXPECT_EQ(image->GetSize(), Core::C2DSize(3, 3));
    EXPECT_EQ(image->GetBitsPerPixel(), 32);
}

TEST_F(BitmapTest, RegionsKeepTheirBoxAndAnEmptyOneHasNone)
{
    // Rectangles are x, y, width, height: a width of 0 makes the region empty despite its height
    // of 5.
    CSimple2DRegion empty({10, 10, 0, 5});
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetBoundingBox(), Core::C2DRectangle());
    CSimple2DRegion region({0, 0, 10, 10});
    // The argument reaches to 15 but the region ends at 10, which leaves 5 x 5; the region itself
    // stays as it was.
    EXPECT_EQ(region.GetIntersectionBox({5, 5, 10, 10}), Core::C2DRectangle(5, 5, 5, 5));
    EXPECT_EQ(region.GetBoundingBox(), Core::C2DRectangle(0, 0, 10, 10));
    std::unique_ptr<ISimple2DRegion> copy(region.Clone());
    // The cut leaves (2, 3, 4, 4) and the offset moves it to (3, 4); the clone taken before keeps
    // the full box.
    region.IntersectWithRectangle({2, 3, 4, 4});
    region.Offset({1, 1});
    EXPECT_EQ(region.GetBoundingBox(), Core::C2DRectangle(3, 4, 4, 4));
    EXPECT_EQ(copy->GetBoundingBox(), Core::C2DRectangle(0, 0, 10, 10));
}

TEST_F(BitmapTest, OffscreenBitmapsDrawOnlyWithASize)
{
    CDDBOffscreen none({0, 10}, nullptr);
    EXPECT_EQ(none.GetHandle(), nullptr);
    EXPECT_EQ(none.CreateDrawSurface(nullptr), nullptr);
    CDDBOffscreen offscreen({8, 6}, nullptr);
    EXPECT_EQ(offscreen.GetSize(), Core::C2DSize(8, 6));
    std::unique_ptr<IDrawSurface> surface(offscreen.CreateDrawSurface(nullptr));
    ASSERT_NE(surface, nullptr);
    CDDBOffscreen compatible({8, 6}, surface.get());
    std::unique_ptr<IDrawSurface> second(compatible.CreateDrawSurface(nullptr));
    EXPECT_NE(second, nullptr);
}
} // namespace
} // namespace Orvik::Graphics::Testing

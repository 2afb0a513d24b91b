/*
 * Exercises the cache of images and masks, the proxies that share it, and the resources that draw
 * and hit-test from it. Bitmaps are cached by path and scale with a reference of the manager's
 * own, and Clear and Purge drop the entries nobody else holds. SVG files are kept as parsed
 * documents and rendered when a bitmap is needed. The tests watch this through handles, reference
 * counts, byte totals and parse counts, on small files written to a temporary folder.
 */
#include "graphics/CGraphicResourcesManager.h"
#include "graphics/CGraphicResourcesManagerProxy.h"
#include "graphics/CSharedBitmap.h"
#include "graphics/CSharedBitmapResource.h"
#include "graphics/DIBSections.h"
#include "graphics/DrawTypes.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/ISharedImageResource.h"
#include "graphics/tests/GraphicsTest.h"
#include "graphics/tests/ImageFixtures.h"
#include "testsupport/CTempFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;
using Orvik::Core::C2DPoint;
using Orvik::Core::C2DSize;
using Bitmap = std::unique_ptr<ISharedBitmap>;
using Resource = std::unique_ptr<ISharedImageResource>;

constexpr const char* kSquareSVG = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                   "<rect width='10' height='10' fill='white'/></svg>";

class GraphicResourcesManagerTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        png = folder.File("image.png");
        half = folder.File("half.png");
        mask = folder.File("mask.png");
        svg = folder.File("square.svg");
        // Three images of 8 by 4 pixels: opaque red, blue at alpha 128, and opaque white for use
        // as a mask. One of them takes 8 * 4 * 4 = 128 bytes as a 32-bit bitmap, the unit of the
        // byte counts below.
        ASSERT_TRUE(WritePNG(png, SolidRGBA(8, 4, 255, 0, 0, 255)));
        ASSERT_TRUE(WritePNG(half, SolidRGBA(8, 4, 0, 0, 255, 128)));
        ASSERT_TRUE(WritePNG(mask, SolidRGBA(8, 4, 255, 255, 255, 255)));
        ASSERT_TRUE(WriteBytes(svg, kSquareSVG));
    }

    Orvik::TestSupport::CTempFolder folder;
    std::string png;
    std::string half;
    std::string mask;
    std::string svg;
};

TEST_F(GraphicResourcesManagerTest, ImagesLoadOncePerPathAndScale)
{
    CGraphicResourcesManager manager;
    // Starts as true so that the false expected later must have been written by the call.
    bool hasAlpha = true;
    const Bitmap first(manager.GetImageBitmap(png.c_str(), 1.0, &hasAlpha));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(hasAlpha);
    // With the file gone, the second lookup can succeed from the cache alone.
    std::remove(png.c_str());
    const Bitmap second(manager.GetImageBitmap(png.c_str(), 1.0, &hasAlpha));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetHandle(), first->GetHandle());
    // One reference is the manager's and the other two belong to first and second.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(manager.GetImageBytes(), 8 * 4 * 4);

    // A scaled variant is resampled from the cached scale-1 bitmap.
    const Bitmap doubled(manager.GetImageBitmap(png.c_str(), 2.0, nullptr));
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->GetSize(), C2DSize(16, 8));
    const Bitmap found(manager.FindScaledBitmap(png.c_str(), 1.5, false));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSize(), C2DSize(12, 6));
    const Bitmap again(manager.FindScaledBitmap(png.c_str(), 1.5, false));
    EXPECT_EQ(again->GetHandle(), found->GetHandle());
    // Nothing was loaded for this path, so there is no bitmap at scale 1 to resample from.
    // FindScaledBitmap does not load the file itself.
    EXPECT_EQ(manager.FindScaledBitmap(folder.File("other.png").c_str(), 2.0, false), nullptr);

    // An SVG path is rasterised at the scale; an upper-case .SVG is resampled.
    const Bitmap svgDoubled(manager.GetImageBitmap(svg.c_str(), 2.0, nullptr));
    ASSERT_NE(svgDoubled, nullptr);
    EXPECT_EQ(svgDoubled->GetSize(), C2DSize(20, 20));
    const std::string upper = folder.File("upper.SVG");
    ASSERT_TRUE(WriteBytes(upper, "<svg xmlns='http://www.w3.org/2000/svg' width='3' height='3'/>"));
    EXPECT_FALSE(CGraphicResourcesManagerBase::IsSVGPath(upper.c_str()));
    // The path does not count as SVG and has no bitmap at scale 1 yet, so there is nothing to
    // scale. Once the next call has loaded it, the same kind of lookup succeeds.
    const Bitmap upperScaled(manager.FindScaledBitmap(upper.c_str(), 2.0, false));
    EXPECT_EQ(upperScaled, nullptr);
    const Bitmap upperOne(manager.GetImageBitmap(upper.c_str(), 1.0, nullptr));
    ASSERT_NE(upperOne, nullptr);
    const Bitmap upperTwo(manager.FindScaledBitmap(upper.c_str(), 2.5, false));
    ASSERT_NE(upperTwo, nullptr);
    // 3 * 2.5 = 7.5 is rounded up to 8.
    EXPECT_EQ(upperTwo->GetSize(), C2DSize(8, 8));
}

TEST_F(GraphicResourcesManagerTest, FailuresAreRememberedUntilClearedWhole)
{
    CGraphicResourcesManager manager;
    const std::string late = folder.File("late.png");
    EXPECT_EQ(manager.GetImageBitmap(late.c_str(), 1.0, nullptr), nullptr);
    ASSERT_TRUE(WritePNG(late, SolidRGBA(2, 2, 0, 0, 0, 255)));
    // The file exists by now, but the failed load is remembered and the disk is not tried again.
    EXPECT_EQ(manager.GetImageBitmap(late.c_str(), 1.0, nullptr), nullptr);
    // Neither of these forgets a failure; it takes Clear(true) to make the manager look at the
    // file once more.
    manager.Clear(false);
    manager.Purge();
    EXPECT_EQ(manager.GetImageBitmap(late.c_str(), 1.0, nullptr), nullptr);
    manager.Clear(true);
    // The temporary Bitmap takes over the reference returned by the call and releases it at the
    // end of the line.
    EXPECT_NE(Bitmap(manager.GetImageBitmap(late.c_str(), 1.0, nullptr)), nullptr);

    for (const char* empty : {"", static_cast<const char*>(nullptr)})
    {
        EXPECT_EQ(manager.GetImageBitmap(empty, 1.0, nullptr), nullptr);
        EXPECT_EQ(manager.GetMaskBitmap(empty, 1.0), nullptr);
        EXPECT_EQ(manager.GetAlphaMaskBitmap(empty, 1.0), nullptr);
        EXPECT_EQ(manager.CreateImageResource(empty, 1.0), nullptr);
        EXPECT_EQ(manager.FindScaledBitmap(empty, 2.0, true), nullptr);
    }
}

TEST_F(GraphicResourcesManagerTest, MasksAlphaMasksAndMaskedImages)
{
    CGraphicResourcesManager manager;
    const Bitmap twoColour(manager.GetMaskBitmap(half.c_str(), 1.0));
    ASSERT_NE(twoColour, nullptr);
    EXPECT_EQ(twoColour->GetBitsPerPixel(), 1);
    const Bitmap alpha(manager.GetAlphaMaskBitmap(half.c_str(), 1.0));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetBitsPerPixel(), 8);
    // The two kinds of mask for one path are separate entries. If they shared a key, the second
    // request would get a bitmap of the wrong depth.
    EXPECT_NE(alpha->GetHandle(), twoColour->GetHandle());
    EXPECT_EQ(static_cast<const std::uint8_t*>(alpha->GetBits())[0], 128);
    // An opaque image has no alpha mask.
    EXPECT_EQ(manager.GetAlphaMaskBitmap(png.c_str(), 1.0), nullptr);

    bool plainAlpha = true;
    const Bitmap plain(manager.GetImageBitmap(png.c_str(), 1.0, &plainAlpha));
    bool hasAlpha = true;
    // An empty mask path means no mask: the plain image's own entry comes back, along with its
    // alpha flag.
    const Bitmap unmasked(manager.GetMaskedImageBitmap(png.c_str(), "", 1.0, &hasAlpha));
    EXPECT_EQ(unmasked->GetHandle(), plain->GetHandle());
    EXPECT_EQ(hasAlpha, plainAlpha);

    // A missing mask gives the plain image and caches nothing: once the
    // mask exists, the masked image is made.
    const std::string late = folder.File("late-mask.png");
    const Bitmap missing(manager.GetMaskedImageBitmap(png.c_str(), late.c_str(), 1.0, &hasAlpha));
    EXPECT_EQ(missing->GetHandle(), plain->GetHandle());
    EXPECT_FALSE(hasAlpha);
    // The failed load of the mask is remembered like that of an image, so it has to be forgotten
    // before the new file is seen.
    manager.Clear(true);
    ASSERT_TRUE(WritePNG(late, SolidRGBA(8, 4, 255, 255, 255, 255)));
    const Bitmap masked(manager.GetMaskedImageBitmap(png.c_str(), late.c_str(), 1.0, &hasAlpha));
    ASSERT_NE(masked, nullptr);
    // A masked image reports alpha even where the mask is opaque throughout. The white mask leaves
    // the red pixel as it was.
    EXPECT_TRUE(hasAlpha);
    EXPECT_EQ(static_cast<const std::uint32_t*>(masked->GetBits())[0], 0xFFFF0000u);
}

TEST_F(GraphicResourcesManagerTest, ClearAndPurgeDropOnlyUnreferencedEntries)
{
    CGraphicResourcesManager manager;
    Bitmap held(manager.GetImageBitmap(png.c_str(), 1.0, nullptr));
    // The temporary is released at once, which leaves an entry that just the manager refers to.
    // The mask on the next line is treated alike.
    Bitmap(manager.GetImageBitmap(half.c_str(), 1.0, nullptr));
    Bitmap(manager.GetMaskBitmap(half.c_str(), 1.0));
    EXPECT_EQ(manager.GetImageBitmap(folder.File("missing.png").c_str(), 1.0, nullptr), nullptr);
    manager.SetMemoryLimit(1 << 20);
    manager.Purge();
    // Both images fit within the limit of 1 MiB, so Purge keeps them although one is unreferenced.
    EXPECT_EQ(manager.GetImageBytes(), 2 * 8 * 4 * 4);
    manager.SetMemoryLimit(0);
    manager.Purge();
    // With no memory allowed, the unreferenced image and mask go. The held image stays, as its
    // reference protects it from the limit.
    EXPECT_EQ(manager.GetImageBytes(), 8 * 4 * 4);
    EXPECT_EQ(manager.GetMaskBytes(), 0);
    // The manager's reference and the one in held.
    EXPECT_EQ(held->GetRefCount(), 2);
    held.reset();
    // Now that held is gone, even the clear that keeps remembered failures can drop the image.
    manager.Clear(false);
    EXPECT_EQ(manager.GetImageBytes(), 0);
    manager.Clear(true);
    EXPECT_EQ(manager.GetImageBytes(), 0);
    EXPECT_EQ(manager.GetMaskBytes(), 0);
}

TEST_F(GraphicResourcesManagerTest, UnloadingOneOfTwoEditorsKeepsWhatTheOtherUses)
{
    CGraphicResourcesManager shared;
    auto first = std::make_unique<CGraphicResourcesManagerProxy>(shared);
    CGraphicResourcesManagerProxy second(shared);
    const Resource a(first->CreateImageResource(png.c_str(), 1.0));
    const Resource b(second.CreateImageResource(png.c_str(), 1.0));
    const Resource c(first->CreateImageResource(half.c_str(), 1.0));
    const Resource d(first->CreateImageResource(svg.c_str(), 1.0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(a->GetSourceIdentity(), b->GetSourceIdentity());
    // Two bitmaps of 128 bytes: the red image counts once for both proxies, and the SVG resource
    // has made no bitmap so far.
    EXPECT_EQ(shared.GetImageBytes(), 2 * 8 * 4 * 4);
    const_cast<Resource&>(a).reset();
    const_cast<Resource&>(c).reset();
    const_cast<Resource&>(d).reset();
    // The first proxy's resources are gone by now, so its end takes away what it alone used, the
    // half-transparent image. The red one stays for the second proxy.
    first.reset();
    EXPECT_EQ(shared.GetImageBytes(), 8 * 4 * 4);
    const Bitmap kept(shared.GetImageBitmap(png.c_str(), 1.0, nullptr));
    // The same handle shows that the image was kept in the cache and not loaded anew.
    EXPECT_EQ(kept->GetHandle(), b->GetSourceIdentity());
}

// A manager that counts the SVG files it parses.
template <class Manager> class CParseCounting : public Manager
{
public:
    using Manager::Manager;
    int parses = 0;

protected:
    IConstSVGImage* LoadSVGImage(const char* path) override
    {
        // Counted before the call, so a file that fails to parse would be counted too.
        ++parses;
        return Manager::LoadSVGImage(path);
    }
};

TEST_F(GraphicResourcesManagerTest, AProxyDrawsItsSVGPicturesFromTheDocumentItKeeps)
{
    // A skin's picture, its alpha mask and its hit test across the purge
    // after the build: the file is parsed once, by the proxy, and the
    // results match a plain manager's.
    const std::string left = folder.File("left.svg");
    ASSERT_TRUE(WriteBytes(left, "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='6'>"
                                 "<rect width='5' height='6' fill='white'/></svg>"));
    CParseCounting<CGraphicResourcesManager> shared;
    CParseCounting<CGraphicResourcesManagerProxy> proxy(shared);
    CGraphicResourcesManager plain;
    for (const double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        const Resource picture(proxy.CreateImageResource(left.c_str(), scale));
        const Resource mask(proxy.CreateAlphaMaskResource(left.c_str(), scale));
        const Resource plainMask(plain.CreateAlphaMaskResource(left.c_str(), scale));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(plainMask, nullptr);
        // Purged while the resources are alive: the picture must keep the document, or the calls
        // below would parse the file again.
        proxy.Purge();
        EXPECT_TRUE(picture->HasTransparency());
        EXPECT_EQ(mask->GetSize(), plainMask->GetSize());
        for (const C2DPoint point : {C2DPoint(1, 1), C2DPoint(4, 5), C2DPoint(5, 0), C2DPoint(9, 5)})
        {
            const C2DPoint scaled(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
            // The left five of ten columns are painted. At scale 2 the point (4, 5) becomes (8,
            // 10), still left of the edge at 10, and (5, 0) becomes (10, 0), just past it.
            EXPECT_EQ(picture->IsOpaque(scaled), point.x < 5) << point.x << "," << point.y;
        }
        const Bitmap drawn(proxy.GetImageBitmap(left.c_str(), scale, nullptr));
        const Bitmap plainDrawn(plain.GetImageBitmap(left.c_str(), scale, nullptr));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->GetSize(), plainDrawn->GetSize());
    }
    // One parse serves both scales and the picture, mask and bitmap requests. The shared manager
    // never had to open the file itself.
    EXPECT_EQ(proxy.parses, 1);
    EXPECT_EQ(shared.parses, 0);
}

TEST_F(GraphicResourcesManagerTest, AnSVGRenderingStaysForHitTestsWhileAResourceHoldsItsDocument)
{
    // The alpha mask made at the build and the picture's hit tests after the
    // purge read one rendering per scale, which goes with the document's last
    // resource.
    const std::string left = folder.File("left.svg");
    ASSERT_TRUE(WriteBytes(left, "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='6'>"
                                 "<rect width='5' height='6' fill='white'/></svg>"));
    CGraphicResourcesManager shared;
    CGraphicResourcesManagerProxy proxy(shared);
    for (const double scale : {1.0, 1.5})
    {
        SCOPED_TRACE(scale);
        Resource picture(proxy.CreateImageResource(left.c_str(), scale));
        const Resource mask(proxy.CreateAlphaMaskResource(left.c_str(), scale));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(mask, nullptr);
        wl::HBITMAP rendered = nullptr;
        {
            // The scope gives this reference back before the purge. Held longer, it would keep the
            // rendering by itself and hide whether the resource does.
            const Bitmap bitmap(proxy.GetImageBitmap(left.c_str(), scale, nullptr));
            ASSERT_NE(bitmap, nullptr);
            rendered = bitmap->GetHandle();
        }
        const std::int64_t bytes = proxy.GetImageBytes();
        proxy.Purge();
        // The picture holds the document, and the document's rendering stays with it although no
        // caller has the bitmap.
        EXPECT_EQ(proxy.GetImageBytes(), bytes);
        EXPECT_TRUE(picture->HasTransparency());
        EXPECT_TRUE(picture->IsOpaque(C2DPoint(1, 1)));
        // At scale 1.5 the painted half ends at 7.5, so x = 8 is outside it at both scales.
        EXPECT_FALSE(picture->IsOpaque(C2DPoint(8, 1)));
        {
            // The scale passed here is relative to the resource's own. 1.0 therefore finds the
            // rendering made at 1.5 in the second round.
            const Bitmap hitTest(picture->GetBitmapForScale(1.0));
            ASSERT_NE(hitTest, nullptr);
            EXPECT_EQ(hitTest->GetHandle(), rendered);
        }
        // The mask is still alive at this point. It does not hold the document, so the purge can
        // drop the rendering and the image bytes fall to 0.
        picture.reset();
        proxy.Purge();
        EXPECT_EQ(proxy.GetImageBytes(), 0);
    }
}

TEST_F(GraphicResourcesManagerTest, LookupsThroughAProxyRunWhileAnotherThreadClearsIt)
{
    CGraphicResourcesManager shared;
    CGraphicResourcesManagerProxy proxy(shared);
    std::atomic<bool> stop{false};
    auto lookups = [&]
    {
        for (int i = 0; i < 200; ++i)
        {
            // Two files and the scales 1, 2 and 3 make six entries for the threads to meet on. The
            // returned reference keeps the bitmap alive if the other thread clears the entry right
            // after.
            const Bitmap bitmap(
                proxy.GetImageBitmap(i % 2 == 0 ? png.c_str() : half.c_str(), 1.0 + i % 3, nullptr));
            EXPECT_NE(bitmap, nullptr);
        }
    };
    auto done = std::async(std::launch::async,
                           [&]
                           {
                               std::thread one(lookups);
                               std::thread two(lookups);
                               std::thread clearer(
                                   [&]
                                   {
                                       while (!stop.load())
                                       {
                                           proxy.Clear(false);
                                           proxy.Purge();
                                       }
                                   });
                               // The lookups end by themselves, but the clearing thread runs until
                               // stop is set. Joining it before that would wait for ever.
                               one.join();
                               two.join();
                               stop.store(true);
                               clearer.join();
                           });
    // The work runs in a task of its own so that the test can put a time limit on it.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "deadlock";
}

TEST_F(GraphicResourcesManagerTest, ResourcesMeasureAndDrawAtTheirScale)
{
    CGraphicResourcesManager manager;
    // A masked SVG image fetched at scale 2 is as large as the plain one.
    const Resource plain(manager.CreateImageResource(svg.c_str(), 2.0));
    // The file serves as its own mask. Image and mask must be rendered at the same scale, or their
    // sizes would not fit together.
    const Resource masked(manager.CreateMaskedImageResource(svg.c_str(), svg.c_str(), 2.0));
    const Resource svgMask(manager.CreateMaskResource(svg.c_str(), 2.0));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(svgMask, nullptr);
    EXPECT_EQ(plain->GetSize(), C2DSize(20, 20));
    EXPECT_EQ(masked->GetSize(), C2DSize(20, 20));
    EXPECT_EQ(svgMask->GetSize(), C2DSize(20, 20));
    EXPECT_TRUE(masked->IsOpaque(C2DPoint(19, 19)));
    // A size of 20 makes 19 the last column, so x = 20 is outside although the image is opaque up
    // to its edge.
    EXPECT_FALSE(masked->IsOpaque(C2DPoint(20, 19)));
    UseBitmap(40, 40);
    masked->Draw(*surface);
    EXPECT_EQ(Pixel(19, 19), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(21, 19), 0u);

    // Draw scale 2: the point (9, 9) reads pixel (5, 5) of the mask.
    PNGFixture dot = SolidRGBA(8, 8, 0, 0, 0, 255);
    // Four bytes a pixel put column 5 at byte 20. Red, green and blue become white while alpha is
    // 255 throughout, so the mask has to judge by colour and not by alpha.
    dot.rows[5][5 * 4] = dot.rows[5][5 * 4 + 1] = dot.rows[5][5 * 4 + 2] = 255;
    const std::string dotPath = folder.File("dot.png");
    ASSERT_TRUE(WritePNG(dotPath, dot));
    const Resource mask(manager.CreateMaskResource(dotPath.c_str(), 2.0));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetSize(), C2DSize(16, 16));
    EXPECT_TRUE(mask->IsOpaque(C2DPoint(9, 9)));
    // 7 / 2 = 3.5 leads to a black pixel whichever way it is rounded, and 16 is beyond the mask's
    // width.
    EXPECT_FALSE(mask->IsOpaque(C2DPoint(7, 7)));
    EXPECT_FALSE(mask->IsOpaque(C2DPoint(16, 0)));
}

TEST_F(GraphicResourcesManagerTest, ScaledDevicesGetABitmapOnTheirPixelGrid)
{
    CGraphicResourcesManager manager;
    const std::string wide = folder.File("wide.png");
    ASSERT_TRUE(WritePNG(wide, SolidRGBA(101, 50, 0, 255, 0, 255)));
    const Resource resource(manager.CreateImageResource(wide.c_str(), 1.0));
    ASSERT_NE(resource, nullptr);
    // Large enough for the image at twice its size, 202 by 100, with a margin where nothing should
    // be painted.
    UseBitmap(210, 110);
    cairo_surface_t* const target =
        cairo_get_target(static_cast<cairo_t*>(surface->GetInterface(kCairoContextId)));
    const std::int64_t before = manager.GetImageBytes();
    cairo_surface_set_device_scale(target, 1.5, 1.5);
    resource->Draw(*surface);
    // 101 * 1.5 = 151.5 is no whole number of pixels, so no bitmap is made for this scale and the
    // cache does not grow.
    EXPECT_EQ(manager.GetImageBytes(), before);
    cairo_surface_set_device_scale(target, 2, 2);
    resource->Draw(*surface);
    // Twice the size is 202 by 100 whole pixels, so a bitmap of that size is made and stays in the
    // cache at 80800 bytes.
    EXPECT_EQ(manager.GetImageBytes(), before + 202 * 100 * 4);
    const Bitmap fetched(manager.FindScaledBitmap(wide.c_str(), 2.0, false));
    EXPECT_EQ(fetched->GetSize(), C2DSize(202, 100));
    // The device scale is set back to 1 before single pixels are looked at.
    cairo_surface_set_device_scale(target, 1, 1);
    EXPECT_EQ(Pixel(201, 99), 0xFF00FF00u);
    EXPECT_EQ(Pixel(203, 99), 0u);
}

TEST_F(GraphicResourcesManagerTest, SVGResourcesDrawVectorsAndAreHitWhereTheyPaint)
{
    CGraphicResourcesManager manager;
    const std::string black = folder.File("black.svg");
    ASSERT_TRUE(WriteBytes(black, "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                  "<rect width='5' height='10' fill='black'/></svg>"));
    const Resource resource(manager.CreateImageResource(black.c_str(), 1.5));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetSize(), C2DSize(15, 15));
    UseBitmap(30, 30);
    cairo_surface_t* const target =
        cairo_get_target(static_cast<cairo_t*>(surface->GetInterface(kCairoContextId)));
    // The resource is 15 units wide, so a device scale of 2 spreads it over 30 pixels with the
    // black half ending at 15. A picture enlarged from 15 pixels would be less sharp around that
    // edge.
    cairo_surface_set_device_scale(target, 2, 2);
    resource->Draw(*surface);
    cairo_surface_set_device_scale(target, 1, 1);
    // No bitmap was made for the drawing. This is checked before the hit tests, as those may need
    // a rendering.
    EXPECT_EQ(manager.GetImageBytes(), 0);
    EXPECT_EQ(Pixel(14, 29), 0xFF000000u);
    EXPECT_EQ(Pixel(16, 29), 0u);
    // Black paint is hit; the unpainted half and the outside are not.
    EXPECT_TRUE(resource->IsOpaque(C2DPoint(7, 14)));
    EXPECT_FALSE(resource->IsOpaque(C2DPoint(8, 14)));
    EXPECT_FALSE(resource->IsOpaque(C2DPoint(15, 0)));
    EXPECT_TRUE(resource->HasTransparency());
    // The call reports that an SVG resource does not take an opacity.
    EXPECT_FALSE(resource->SetOpacity(0.5));
}

TEST(AdjustScaleToPixelGridTest, LandsOnTheDevicePixels)
{
    struct Case
    {
        double a, b, pw, ph;
        C2DSize logical;
        double expected;
    };
    // 1.515 would make 151.5 of 100 and 75.75 of 50, while 1.52 makes 152 and 76, both whole. The
    // fourth case swaps the two directions. Where the first two numbers are equal the scale comes
    // back as it is, even 1.5 with 101, and a logical width of 0 does no harm to the result.
    const Case cases[] = {
        {2.0, 2.0, 101, 50, C2DSize(101, 50), 2.0},    {1.5, 1.5, 101, 50, C2DSize(101, 50), 1.5},
        {1.515, 1.5, 100, 50, C2DSize(101, 50), 1.52}, {1.515, 1.5, 50, 100, C2DSize(50, 101), 1.52},
        {3.0, 3.0, 10, 10, C2DSize(0, 10), 3.0},
    };
    for (const Case& c : cases)
    {
        // Compared with a tolerance of a few units in the last place, since values like 1.52 have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(AdjustScaleToPixelGrid(c.a, c.b, c.pw, c.ph, c.logical), c.expected);
    }
}
} // namespace

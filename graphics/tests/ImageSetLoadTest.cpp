#include "graphics/CGraphicResourcesManager.h"
#include "graphics/CGraphicResourcesManagerProxy.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/ParallelImageDecoding.h"
#include "graphics/tests/GraphicsTest.h"
#include "graphics/tests/ImageFixtures.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;
using Orvik::Core::C2DSize;
using Bitmap = std::unique_ptr<ISharedBitmap>;

// An RGBA image whose every pixel differs from its neighbours, so that any
// resampling difference shows.
PNGFixture Pattern(int width, int height, int seed)
{
    PNGFixture fixture = SolidRGBA(width, height, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            std::uint8_t* const pixel = &fixture.rows[y][static_cast<std::size_t>(x) * 4];
            pixel[0] = static_cast<std::uint8_t>(x * 37 + seed);
            pixel[1] = static_cast<std::uint8_t>(y * 11 + seed);
            pixel[2] = static_cast<std::uint8_t>((x ^ y) * 5);
            pixel[3] = static_cast<std::uint8_t>(64 + (x + y + seed) % 192);
        }
    }
    return fixture;
}

bool SamePixels(const ISharedBitmap& a, const ISharedBitmap& b)
{
    const C2DSize size = a.GetSize();
    return size == b.GetSize() && a.GetBitsPerPixel() == b.GetBitsPerPixel() &&
           std::memcmp(a.GetBits(), b.GetBits(),
                       static_cast<std::size_t>(size.width) * size.height * a.GetBitsPerPixel() / 8) == 0;
}

class ImageSetLoadTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        paths = WriteSet("image");
    }

    // Pictures of odd and even sizes, one with an upper-case extension.
    std::vector<std::string> WriteSet(const std::string& name)
    {
        const C2DSize sizes[] = {{7, 5}, {33, 20}, {64, 64}, {3, 90}, {101, 50}, {1, 1}};
        std::vector<std::string> written;
        for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i)
        {
            written.push_back(folder.File(name + std::to_string(i) + (i == 1 ? ".PNG" : ".png")));
            EXPECT_TRUE(WritePNG(written.back(), Pattern(sizes[i].width, sizes[i].height, i)));
        }
        return written;
    }

    static void RemoveFiles(const std::vector<std::string>& files)
    {
        for (const std::string& path : files)
        {
            std::remove(path.c_str());
        }
    }

    Orvik::TestSupport::CTempFolder folder;
    std::vector<std::string> paths;
};

// The set's pictures are the ones the lookups would have made, at scale 1
// and at each scale the resources draw at, and they are cached: the files
// are not read again.
TEST_F(ImageSetLoadTest, TheSetIsCachedWithThePixelsTheLookupsMake)
{
    for (const double scale : {1.0, 2.0, 1.5, 0.5})
    {
        SCOPED_TRACE(scale);
        const std::vector<std::string> files = WriteSet("scale" + std::to_string(scale));
        CGraphicResourcesManager expected;
        CGraphicResourcesManager manager;
        std::vector<Bitmap> wanted;
        for (const std::string& path : files)
        {
            bool hasAlpha = false;
            wanted.emplace_back(expected.GetImageBitmap(path.c_str(), 1.0, &hasAlpha));
            ASSERT_NE(wanted.back(), nullptr);
            ASSERT_TRUE(hasAlpha);
        }
        manager.LoadImageSet(files, scale);
        const std::int64_t bytes = manager.GetImageBytes();
        RemoveFiles(files);
        for (std::size_t i = 0; i < files.size(); ++i)
        {
            bool hasAlpha = false;
            const Bitmap loaded(manager.GetImageBitmap(files[i].c_str(), 1.0, &hasAlpha));
            ASSERT_NE(loaded, nullptr) << files[i];
            EXPECT_TRUE(hasAlpha);
            EXPECT_TRUE(SamePixels(*loaded, *wanted[i])) << files[i];
            const C2DSize size = loaded->GetSize();
            const double grid = PixelGridScale(size.width, size.height, scale);
            const Bitmap scaled(manager.FindScaledBitmap(files[i].c_str(), grid, false));
            const Bitmap made(expected.FindScaledBitmap(files[i].c_str(), grid, false));
            ASSERT_NE(scaled, nullptr);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(SamePixels(*scaled, *made)) << files[i];
        }
        // Nothing was made on demand: every picture came from the set load.
        EXPECT_EQ(manager.GetImageBytes(), bytes);
    }
}

// What the set load cannot decode is left to the lookups, which fail and
// remember it as before; what is cached already stays as it is.
TEST_F(ImageSetLoadTest, FilesThatFailAreLeftToTheLookupsAndCachedOnesStay)
{
    CGraphicResourcesManager manager;
    const std::string missing = folder.File("missing.png");
    const std::string broken = folder.File("broken.png");
    const std::string svg = folder.File("picture.svg");
    ASSERT_TRUE(WriteBytes(broken, "\x89PNG\r\n\x1a\n not a picture"));
    ASSERT_TRUE(WriteBytes(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"));
    const Bitmap before(manager.GetImageBitmap(paths[0].c_str(), 1.0, nullptr));
    ASSERT_NE(before, nullptr);
    const std::int64_t bytesBefore = manager.GetImageBytes();

    manager.LoadImageSet({paths[0], missing, broken, svg, "", paths[2], paths[2]}, 1.0);
    const Bitmap after(manager.GetImageBitmap(paths[0].c_str(), 1.0, nullptr));
    EXPECT_EQ(after->GetHandle(), before->GetHandle());
    EXPECT_EQ(before->GetRefCount(), 3);
    // Only the one new picture was filed, once.
    EXPECT_EQ(manager.GetImageBytes(), bytesBefore + 64 * 64 * 4);

    // Files written after the set load are read by the first lookup: the set
    // load remembered no failure.
    ASSERT_TRUE(WritePNG(missing, Pattern(2, 2, 0)));
    ASSERT_TRUE(WritePNG(broken, Pattern(2, 2, 0)));
    EXPECT_NE(Bitmap(manager.GetImageBitmap(missing.c_str(), 1.0, nullptr)), nullptr);
    EXPECT_NE(Bitmap(manager.GetImageBitmap(broken.c_str(), 1.0, nullptr)), nullptr);
}

// A skin keeps the answer of its set load: the pictures and the scaled
// copies it draws stay through the purge after its build, also those cached
// before the set; once it lets go they are purged.
TEST_F(ImageSetLoadTest, TheAnsweredPicturesStayThroughPurgesWhileHeld)
{
    CGraphicResourcesManager manager;
    ASSERT_NE(Bitmap(manager.GetImageBitmap(paths[0].c_str(), 1.0, nullptr)), nullptr);
    std::vector<Bitmap> held = manager.LoadImageSet(paths, 2.0);
    EXPECT_EQ(held.size(), paths.size() * 2);
    manager.Purge();
    std::int64_t bytes = 0;
    for (const Bitmap& bitmap : held)
    {
        bytes += static_cast<std::int64_t>(bitmap->GetSize().width) * bitmap->GetSize().height * 4;
    }
    EXPECT_EQ(manager.GetImageBytes(), bytes);
    RemoveFiles(paths);
    for (const std::string& path : paths)
    {
        EXPECT_NE(Bitmap(manager.GetImageBitmap(path.c_str(), 1.0, nullptr)), nullptr) << path;
        EXPECT_NE(Bitmap(manager.FindScaledBitmap(path.c_str(), 2.0, false)), nullptr) << path;
    }
    held.clear();
    manager.Purge();
    EXPECT_EQ(manager.GetImageBytes(), 0);
}

// A skin's proxy loads the set into the shared manager, whose bitmaps the
// proxy's lookups then share.
TEST_F(ImageSetLoadTest, AProxyLoadsTheSetIntoItsTarget)
{
    CGraphicResourcesManager shared;
    CGraphicResourcesManagerProxy proxy(shared);
    proxy.LoadImageSet(paths, 2.0);
    EXPECT_EQ(proxy.GetImageBytes(), 0);
    RemoveFiles(paths);
    for (const std::string& path : paths)
    {
        const Bitmap fromProxy(proxy.GetImageBitmap(path.c_str(), 1.0, nullptr));
        const Bitmap fromShared(shared.GetImageBitmap(path.c_str(), 1.0, nullptr));
        ASSERT_NE(fromProxy, nullptr);
        EXPECT_EQ(fromProxy->GetHandle(), fromShared->GetHandle());
    }
}

// The decoding threads file pictures while two set loads overlap and a
// widget asks for the same files: each file ends up cached once, and every
// answer has its pixels.
TEST_F(ImageSetLoadTest, TwoSetLoadsAndALookupRunAtOnce)
{
    std::vector<std::string> many;
    for (int i = 0; i < 24; ++i)
    {
        many.push_back(folder.File("many" + std::to_string(i) + ".png"));
        ASSERT_TRUE(WritePNG(many.back(), Pattern(40 + i, 30, i)));
    }
    for (int round = 0; round < 4; ++round)
    {
        CGraphicResourcesManager manager;
        std::atomic<int> failures{0};
        std::thread first([&] { manager.LoadImageSet(many, 2.0); });
        std::thread second([&] { manager.LoadImageSet({many.rbegin(), many.rend()}, 2.0); });
        std::thread widget(
            [&]
            {
                for (const std::string& path : many)
                {
                    const Bitmap bitmap(manager.GetImageBitmap(path.c_str(), 1.0, nullptr));
                    failures += bitmap == nullptr ? 1 : 0;
                }
            });
        first.join();
        second.join();
        widget.join();
        EXPECT_EQ(failures.load(), 0);
        // Each picture was filed once at each scale: the byte count is
        // exact once the variants a set load left to the lookups are made.
        std::int64_t bytes = 0;
        for (int i = 0; i < 24; ++i)
        {
            bytes += static_cast<std::int64_t>(40 + i) * 30 * 4;
            EXPECT_NE(Bitmap(manager.FindScaledBitmap(many[i].c_str(), 2.0, false)), nullptr);
        }
        EXPECT_EQ(manager.GetImageBytes(), bytes * 5);
    }
}
} // namespace

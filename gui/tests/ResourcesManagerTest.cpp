/*
 * Checks how cursors and images are cached and shared by a resources manager, by proxies placed
 * over one manager, and by the single manager all threads share. Callers receive their own cursor
 * and bitmap objects while the handle behind them is shared, so the tests compare handles to see
 * whether something was loaded again. Image caching is measured in bytes, cursor lifetime by
 * trying to show the handle. The fixture writes two images and a cursor file into a temporary
 * folder before each test.
 */
#include "graphics/CGraphicResourcesManagerBase.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/tests/ImageFixtures.h"
#include "gui/CCursor.h"
#include "gui/CResourcesManager.h"
#include "gui/CResourcesManagerProxy.h"
#include "gui/OpenHandCursorImage.h"
#include "gui/SharedResourcesManager.h"
#include "windowing/core/Cursors.h"
#include "gui/tests/GuiTestFixture.h"
#include "testsupport/CTempFolder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Graphics::CGraphicResourcesManagerBase;
using Graphics::ISharedBitmap;
using Graphics::Testing::SolidRGBA;
using Graphics::Testing::WriteBytes;
using Graphics::Testing::WritePNG;
using Bitmap = std::unique_ptr<ISharedBitmap>;
using Cursor = std::unique_ptr<CCursor>;

// Both images are 8 by 4 pixels with 4 bytes each, so one takes 128 bytes and the cache size is a
// multiple of that: 256 with both loaded.
constexpr std::int64_t kImageBytes = 8 * 4 * 4;

class ResourcesManagerTest : public Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_window = CreateTopLevel(0, 0, 100, 100);
        // The pointer is put inside the 100 by 100 window, because IsLive later asks which cursor
        // is being shown.
        wl::headless::MoveToClient(m_window, wl::POINT{50, 50});
        wl::headless::Pump();
        png = folder.File("image.png");
        other = folder.File("other.png");
        cursor = folder.File("hand.cur");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its files.
        ASSERT_TRUE(WritePNG(png, SolidRGBA(8, 4, 255, 0, 0, 255)));
        ASSERT_TRUE(WritePNG(other, SolidRGBA(8, 4, 0, 0, 255, 128)));
        WriteCursor(cursor);
    }

    // ASSERT_TRUE returns from the function it stands in, which therefore has to return void. When
    // a test calls this directly, a failure ends the helper but not the test.
    static void WriteCursor(const std::string& path)
    {
        const auto image = MakeOpenHandCursorImage();
        ASSERT_TRUE(WriteBytes(path, std::string(image.begin(), image.end())));
    }

    // Whether the layer can still show the cursor.
    static bool IsLive(wl::HCURSOR handle)
    {
        // The handle is made the current cursor for the query and the current cursor is then set
        // to null, so calling this changes what is shown. A cursor without frames counts as gone.
        wl::SetCursor(handle);
        const std::optional<wl::CursorImage> shown = wl::headless::CurrentCursor();
        wl::SetCursor(nullptr);
        return shown.has_value() && !shown->frames.empty();
    }

    // The cast to a reference throws std::bad_cast if the manager's graphic part is of another
    // type, so a wrong argument ends the test instead of giving a false count.
    static std::int64_t ImageBytes(IResourcesManager& manager)
    {
        return dynamic_cast<CGraphicResourcesManagerBase&>(manager.GetGraphicResourcesManager())
            .GetImageBytes();
    }

    // The bitmap comes back as a raw pointer the caller owns; wrapping it here ties the reference
    // on the cached image to the scope of the result.
    static Bitmap Image(IResourcesManager& manager, const std::string& path, double scale = 1.0)
    {
        return Bitmap(manager.GetGraphicResourcesManager().GetImageBitmap(path.c_str(), scale, nullptr));
    }

    TestSupport::CTempFolder folder;
    std::string png;
    std::string other;
    std::string cursor;

private:
    wl::HWND m_window = nullptr;
};

TEST_F(ResourcesManagerTest, CursorsAreLoadedOncePerPathAndHandedOutAsCopies)
{
    CResourcesManager manager;
    Cursor first(manager.GetCursor(cursor.c_str()));
    ASSERT_NE(first, nullptr);
    Cursor second(manager.GetCursor(cursor.c_str()));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetHandle(), second->GetHandle()) << "the file is loaded once";
    const wl::HCURSOR handle = first->GetHandle();
    first.reset();
    second.reset();
    EXPECT_TRUE(IsLive(handle)) << "the manager keeps its own copy";

    const std::string late = folder.File("late.cur");
    // Null, an empty path and a file that does not exist yet all give no cursor. The cast is
    // needed because the element type of the list cannot be deduced from nullptr beside char
    // pointers.
    for (const char* path : {static_cast<const char*>(nullptr), "", late.c_str()})
    {
        EXPECT_EQ(Cursor(manager.GetCursor(path)), nullptr) << (path != nullptr ? path : "null");
    }
    WriteCursor(late);
    // The same path failed a moment ago, so this passes only if the failure was not remembered.
    const Cursor loaded(manager.GetCursor(late.c_str()));
    EXPECT_NE(loaded, nullptr) << "a failed load is tried again";
}

TEST_F(ResourcesManagerTest, ClearAndPurgeDropTheKeptCursorsButNotTheCopiesHandedOut)
{
    using Step = void (*)(IResourcesManager&);
    // Lambdas without captures convert to plain function pointers, so the three kinds of upkeep
    // can share one test. For cursors they are expected to have the same effect.
    const Step steps[] = {[](IResourcesManager& m) { m.Clear(false); },
                          [](IResourcesManager& m) { m.Clear(true); },
                          [](IResourcesManager& m) { m.Purge(); }};
    for (const Step step : steps)
    {
        auto manager = std::make_unique<CResourcesManager>();
        // The temporary copy dies at the end of this line, and until the upkeep step the manager
        // keeps the handle alive.
        const wl::HCURSOR dropped = Cursor(manager->GetCursor(cursor.c_str()))->GetHandle();
        Cursor held(manager->GetCursor(cursor.c_str()));
        step(*manager);
        EXPECT_TRUE(IsLive(dropped)) << "a copy still uses it";
        // The copy in held still uses the old handle, so a newly loaded cursor cannot have been
        // given the same value by reuse.
        const Cursor reloaded(manager->GetCursor(cursor.c_str()));
        EXPECT_NE(reloaded->GetHandle(), dropped) << "loaded again after the upkeep";
        manager.reset();
        EXPECT_TRUE(IsLive(held->GetHandle())) << "copies outlive the manager";
        // By now the upkeep has dropped the manager's copy and the reloaded cursor has its own
        // handle, so held is the last user.
        held.reset();
        EXPECT_FALSE(IsLive(dropped)) << "the last copy destroys it";
    }
}

TEST_F(ResourcesManagerTest, TheManagersUpkeepReachesItsGraphicCaches)
{
    CResourcesManager manager;
    const Bitmap held(Image(manager, png));
    ASSERT_NE(held, nullptr);
    // This bitmap is released at once, but its image stays in the cache, which is why two images
    // are counted below.
    ASSERT_NE(Image(manager, other), nullptr);
    EXPECT_EQ(ImageBytes(manager), 2 * kImageBytes);
    manager.Clear(false);
    EXPECT_EQ(ImageBytes(manager), kImageBytes) << "the referenced image stays";
    manager.GetGraphicResourcesManager().SetMemoryLimit(2 * kImageBytes);
    // The image dropped by Clear is loaded again and left unreferenced. At 256 bytes the cache is
    // equal to the limit, not over it, so Purge removes nothing.
    ASSERT_NE(Image(manager, other), nullptr);
    manager.Purge();
    EXPECT_EQ(ImageBytes(manager), 2 * kImageBytes) << "within the limit";
    // With a limit of 0 Purge drops the unreferenced image only. The held one stays although the
    // cache is then still over its limit.
    manager.GetGraphicResourcesManager().SetMemoryLimit(0);
    manager.Purge();
    EXPECT_EQ(ImageBytes(manager), kImageBytes);
    // With true, Clear drops entries that are still referenced too; the bitmap keeps working
    // through its own reference.
    manager.Clear(true);
    EXPECT_EQ(ImageBytes(manager), 0);
    EXPECT_EQ(held->GetSize().width, 8) << "a handle outlives its entry";
}

TEST_F(ResourcesManagerTest, UnloadingOneOfTwoEditorsKeepsWhatTheOtherUses)
{
    CResourcesManager shared;
    // The first proxy lives on the heap so that it can be destroyed while the shared manager and
    // the second proxy go on.
    auto first = std::make_unique<CResourcesManagerProxy>(shared);
    CResourcesManagerProxy second(shared);
    Bitmap firstImage(Image(*first, png));
    const Bitmap secondImage(Image(second, png));
    Bitmap firstOnly(Image(*first, other));
    ASSERT_NE(firstImage, nullptr);
    ASSERT_NE(secondImage, nullptr);
    EXPECT_EQ(firstImage->GetHandle(), secondImage->GetHandle()) << "decoded once for both";
    EXPECT_EQ(ImageBytes(shared), 2 * kImageBytes);
    const Cursor firstCursor(first->GetCursor(cursor.c_str()));
    const Cursor secondCursor(second.GetCursor(cursor.c_str()));
    ASSERT_NE(firstCursor, nullptr);
    EXPECT_EQ(firstCursor->GetHandle(), secondCursor->GetHandle()) << "the parent keeps the cursors";

    // The first editor lets go of its bitmaps before its proxy is destroyed. The second image then
    // has no user left, while the first is still held through secondImage, so 256 bytes fall to
    // 128.
    firstImage.reset();
    firstOnly.reset();
    first.reset();
    EXPECT_EQ(ImageBytes(shared), kImageBytes) << "only the image the other editor holds stays";
    const Bitmap kept(Image(shared, png));
    EXPECT_EQ(kept->GetHandle(), secondImage->GetHandle());
    // Scale 2 turns the 8 pixel width into 16, and this lookup also shows that the remaining proxy
    // still works.
    const Bitmap throughSecond(Image(second, png, 2.0));
    ASSERT_NE(throughSecond, nullptr);
    EXPECT_EQ(throughSecond->GetSize().width, 16);
    EXPECT_TRUE(IsLive(secondCursor->GetHandle()));
}

TEST_F(ResourcesManagerTest, LookupsThroughOneProxyRunWhileAThirdThreadClearsIt)
{
    CResourcesManager shared;
    CResourcesManagerProxy proxy(shared);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    auto lookups = [&](const std::string& path)
    {
        for (int i = 0; i < 200; ++i)
        {
            // The scale runs through 1, 2 and 3, so the expected widths are 8, 16 and 24 and the
            // clearing meets several versions of each image.
            const Bitmap bitmap(Image(proxy, path, 1.0 + i % 3));
            const Cursor loaded(proxy.GetCursor(cursor.c_str()));
            if (bitmap == nullptr || bitmap->GetSize().width != 8 * (1 + i % 3) || loaded == nullptr)
            {
                ++failures;
            }
        }
    };
    std::promise<void> finished;
    // The whole run sits in a thread of its own because a join cannot time out, whereas waiting
    // for the future can.
    std::thread work(
        [&]
        {
            std::thread one(lookups, png);
            std::thread two(lookups, other);
            std::thread clearer(
                [&]
                {
                    for (int i = 0; !stop.load(); ++i)
                    {
                        // Both kinds of upkeep take turns for as long as the lookups last.
                        if (i % 2 == 0)
                        {
                            proxy.Clear(false);
                        }
                        else
                        {
                            proxy.Purge();
                        }
                    }
                });
            one.join();
            two.join();
            // The flag may be set only after both lookup threads have ended, and must be set
            // before the join, since the clearing loop has no other way out.
            stop.store(true);
            clearer.join();
            finished.set_value();
        });
    if (finished.get_future().wait_for(std::chrono::seconds(120)) != std::future_status::ready)
    {
        std::fputs("deadlock: lookups and clearing through one proxy never finished\n", stderr);
        // After a deadlock the threads can no longer be joined, so the process is ended with a
        // message instead of hanging.
        std::abort();
    }
    work.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(ResourcesManagerTest, TheSharedManagerIsOneObjectForEveryThread)
{
    std::vector<std::future<IResourcesManager*>> answers;
    for (int i = 0; i < 4; ++i)
    {
        // The async policy forces a new thread for each call; a deferred call would run on this
        // thread inside get().
        answers.push_back(std::async(std::launch::async, [] { return &GetSharedResourcesManager(); }));
    }
    IResourcesManager* const shared = &GetSharedResourcesManager();
    for (auto& answer : answers)
    {
        EXPECT_EQ(answer.get(), shared);
    }
    EXPECT_NE(dynamic_cast<CResourcesManager*>(shared), nullptr);
    CResourcesManagerProxy proxy(*shared);
    // The shared manager lives beyond a single test, so this holds only if nothing run earlier in
    // the process left images in it. The Clear at the end leaves it empty again.
    EXPECT_EQ(ImageBytes(*shared), 0);
    Bitmap image(Image(proxy, png));
    EXPECT_EQ(ImageBytes(*shared), kImageBytes);
    image.reset();
    proxy.Clear(false);
    EXPECT_EQ(ImageBytes(*shared), 0) << "the shared cache lets go of what the skin released";
}
} // namespace
} // namespace Orvik::GUI

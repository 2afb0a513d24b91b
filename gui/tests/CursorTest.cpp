/*
 * Checks who destroys a cursor handle and when, and what the built-in open hand image contains.
 * Clones share one handle, and an owned cursor dies with the last object holding it, on whichever
 * thread that happens. System cursors and the open hand stay alive whatever is released. The tests
 * find out by asking the windowing layer to show a handle and looking at what it reports.
 */
#include "gui/CCursor.h"
#include "gui/OpenHandCursorImage.h"
#include "gui/tests/GuiTestFixture.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"
#include "windowing/core/CursorFile.h"
#include "windowing/core/Cursors.h"

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::GuiTest;

class Cursors : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_window = CreateTopLevel(0, 0, 100, 100);
        // The pointer rests in the middle of the 100 by 100 window, so the cursors being probed
        // are set while it is over a window.
        wl::headless::MoveToClient(m_window, wl::POINT{50, 50});
        wl::headless::Pump();
    }

    // Whether the layer can still show the cursor.
    static bool IsLive(wl::HCURSOR cursor)
    {
        // The handle is made current, the result is read back and the cursor is reset to null, so
        // one probe leaves nothing behind for the next. A live cursor reports either a system id
        // or at least one frame.
        wl::SetCursor(cursor);
        const std::optional<wl::CursorImage> shown = wl::headless::CurrentCursor();
        wl::SetCursor(nullptr);
        return shown.has_value() && (shown->systemId != 0 || !shown->frames.empty());
    }

    // Each call creates a new handle that nothing owns yet. The tests pass it to a CCursor, which
    // takes over destroying it.
    static wl::HCURSOR NewOwnedCursor()
    {
        const auto image = MakeOpenHandCursorImage();
        return wl::CreateCursorFromFileImage(image.data(), image.size());
    }

    wl::HWND m_window = nullptr;
};

TEST_F(Cursors, TheOpenHandIsA32PixelHandWithItsHotspotInTheMiddle)
{
    const auto image = MakeOpenHandCursorImage();
    wl::CursorImage cursor;
    std::string error;
    ASSERT_TRUE(wl::ReadCursorFile(image.data(), image.size(), 32, cursor, &error)) << error;
    ASSERT_EQ(cursor.frames.size(), 1u);
    const wl::CursorFrame& frame = cursor.frames[0];
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 32);
    EXPECT_EQ(cursor.hotspot.x, 15);
    EXPECT_EQ(cursor.hotspot.y, 15);
    // The set drops repeated pixels, so its size is the number of distinct colours.
    std::set<std::uint32_t> colours(frame.pixels.begin(), frame.pixels.end());
    EXPECT_EQ(colours.size(), 3u) << "transparent, black outline, white fill";
    EXPECT_EQ(frame.pixels[0] >> 24, 0u) << "the corner is transparent";
    // Pixels lie row by row, 32 to a row, so index 15 * 32 + 15 = 495 is column 15 of row 15, the
    // hotspot.
    EXPECT_EQ(frame.pixels[15 * 32 + 15], 0xFFFFFFFFu) << "the palm under the hotspot is white";
}

TEST_F(Cursors, ClonesShareTheHandleAndTheLastObjectDestroysAnOwnedCursor)
{
    const wl::HCURSOR owned = NewOwnedCursor();
    auto first = std::make_unique<CCursor>(owned);
    std::unique_ptr<ICursor> clone(first->Clone());
    EXPECT_EQ(clone->GetHandle(), owned);
    // The clone still holds the handle, so releasing the original must not destroy it.
    first.reset();
    EXPECT_TRUE(IsLive(owned));
    clone.reset();
    EXPECT_FALSE(IsLive(owned));

    CCursor empty(static_cast<wl::HCURSOR>(nullptr));
    std::unique_ptr<ICursor> emptyClone(static_cast<const CCursor&>(empty).Clone());
    EXPECT_EQ(emptyClone->GetHandle(), nullptr);

    const wl::HCURSOR replaced = NewOwnedCursor();
    CCursor changing(replaced);
    // No clone shares the first handle, so replacing it destroys it at once, and the object owns
    // the new one from then on.
    changing.SetHandle(NewOwnedCursor());
    EXPECT_FALSE(IsLive(replaced));
    EXPECT_TRUE(IsLive(changing.GetHandle()));
}

TEST_F(Cursors, SystemCursorsAndTheOpenHandOutliveEveryObjectMadeOfThem)
{
    std::set<wl::HCURSOR> handles;
    for (int index = 0; index < CCursor::kSystemCursorCount; ++index)
    {
        const wl::HCURSOR handle = GetSystemCursor(index);
        ASSERT_NE(handle, nullptr) << index;
        handles.insert(handle);
        {
            std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(index));
            std::unique_ptr<ICursor> clone(cursor->Clone());
            EXPECT_EQ(clone->GetHandle(), handle);
        }
        // Both the object and its clone are gone here. An owned cursor would already be destroyed.
        EXPECT_TRUE(IsLive(GetSystemCursor(index))) << GetSystemCursorName(index);
        EXPECT_EQ(GetSystemCursor(index), handle) << "the same handle on every request";
    }
    // A set keeps equal handles once, so 14 entries show that no two indexes share a cursor. The
    // valid range is 0 to 13, and -1 and 14 are its nearest neighbours outside.
    EXPECT_EQ(handles.size(), 14u);
    EXPECT_STREQ(GetSystemCursorName(0), "normal");
    EXPECT_STREQ(GetSystemCursorName(12), "Ibeam");
    EXPECT_STREQ(GetSystemCursorName(13), "open_hand");
    for (const int index : {-1, 14})
    {
        EXPECT_EQ(GetSystemCursor(index), nullptr);
        EXPECT_EQ(CCursor::CreateSystemCursor(index), nullptr);
        EXPECT_EQ(GetSystemCursorName(index), nullptr);
    }
    EXPECT_EQ(LoadCursorFile(nullptr), nullptr);
    EXPECT_EQ(LoadCursorFile("/nonexistent/cursor.cur"), nullptr);
    const Orvik::TestSupport::CTempFolder folder;
    // Opening a named pipe for reading normally waits for a writer. The loader has to turn the
    // pipe down without getting stuck on it.
    const Orvik::TestSupport::CWatchedFifo pipe(folder.File("pipe.cur"));
    EXPECT_EQ(LoadCursorFile(pipe.Path().c_str()), nullptr);
    EXPECT_FALSE(pipe.Blocked());
}

TEST_F(Cursors, ClonesReleasedOnManyThreadsDestroyTheCursorOnce)
{
    const wl::HCURSOR owned = NewOwnedCursor();
    auto cursor = std::make_unique<CCursor>(owned);
    std::vector<std::unique_ptr<ICursor>> clones;
    for (int i = 0; i < 8; ++i)
    {
        clones.emplace_back(cursor->Clone());
    }
    // From here the eight clones are the only holders, so the last thread to release one destroys
    // the cursor.
    cursor.reset();
    std::vector<std::thread> threads;
    for (auto& clone : clones)
    {
        // Each thread resets its own element, and the vector does not change size while they run.
        // The threads share only the cursor behind the clones.
        threads.emplace_back([&clone] { clone.reset(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // The probe has to wait for the joins, as a clone still held would keep the cursor alive.
    EXPECT_FALSE(IsLive(owned));
}
} // namespace
} // namespace Orvik::GUI

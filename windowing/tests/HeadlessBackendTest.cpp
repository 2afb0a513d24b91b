/*
 * Drives the headless back-end through its own interface and helpers, and checks what it records
 * about native windows, cursors, focus and forwarded keys. Native windows are plain numeric ids,
 * with 0 for failure, and the tests read results back from the back-end's records or from free
 * functions in the headless namespace. Two tests drop the layer's last reference midway and
 * acquire it again, so the fixture's own release at the end still balances. After such a restart
 * the back-end is selected again, and a window class has to be registered again before a window
 * can be created.
 */
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/tests/LayerTestFixture.h"

#include <thread>

namespace wl::testing
{
namespace
{
using HeadlessBackendTest = LayerTest;

TEST_F(HeadlessBackendTest, NativeWindowsAreRealisedStackedAndDestroyedWithTheirChildren)
{
    headless::HeadlessBackend& backend = headless::UseHeadlessBackend();
    const std::uint64_t host = headless::CreateForeignWindow(RECT{0, 0, 400, 300});
    const HWND editor = Create("Editor");
    const HWND view = Create("View");
    RootSpec spec;
    spec.rect = RECT{0, 0, 400, 300};
    spec.parent = host;
    spec.properties.title = "Editor";
    const std::uint64_t root = backend.RealizeRoot(editor, spec);
    ASSERT_NE(root, 0u);
    // An id this far from the host's names no window, so realising must fail with 0 instead of
    // giving a root without a parent.
    spec.parent = host + 1000;
    EXPECT_EQ(backend.RealizeRoot(editor, spec), 0u) << "no such parent";
    const std::uint64_t child = backend.RealizeNativeChild(view, root, RECT{10, 10, 110, 60}, 33);
    ASSERT_NE(child, 0u);
    // Stacking runs from the top down, and a newly realised child goes above its root.
    EXPECT_EQ(backend.Natives().Stacking(), (std::vector<std::uint64_t>{child, root}));

    // This one call moves, shows and raises the root, so the front of the stacking changes from
    // the child to the root.
    backend.Configure(root, RECT{5, 5, 405, 305}, true, true);
    EXPECT_EQ(backend.Natives().Stacking().front(), root);
    RootProperties properties;
    properties.kind = RootKind::Dialog;
    properties.modal = true;
    properties.opacity = 128;
    backend.SetRootProperties(root, properties);
    backend.Present(root, nullptr, {RECT{0, 0, 10, 10}});
    const auto realised = backend.Natives().Of(editor);
    ASSERT_TRUE(realised.has_value());
    EXPECT_TRUE(realised->visible);
    EXPECT_EQ(realised->rect.right, 405);
    EXPECT_EQ(realised->properties.kind, RootKind::Dialog);
    EXPECT_TRUE(realised->properties.modal);
    EXPECT_EQ(realised->properties.opacity, 128);
    EXPECT_EQ(realised->presents, 1);
    EXPECT_EQ(backend.Natives().Find(child)->visual, 33u);

    CursorImage image;
    image.hotspot = POINT{3, 4};
    // A frame of 2 by 2 carries four pixel values.
    image.frames.push_back(CursorFrame{2, 2, {0xFF000000u, 0, 0, 0xFFFFFFFFu}, 0});
    const std::uint64_t cursor = backend.CreateCursor(image);
    backend.SetCursor(child, cursor);
    EXPECT_EQ(backend.Natives().Find(child)->cursor, cursor);
    EXPECT_EQ(backend.Natives().Cursor(cursor)->hotspot.y, 4);
    EXPECT_TRUE(backend.Grab(child));
    EXPECT_FALSE(backend.Grab(host)) << "only our own windows grab";
    backend.SetInputFocus(child);
    EXPECT_EQ(backend.Natives().FocusWindow(), child);

    // Destroying the root takes the child along and must also clear the grab and the focus that
    // the child held, or both would go on naming a dead window.
    backend.Destroy(root);
    EXPECT_FALSE(backend.Natives().Find(child).has_value());
    EXPECT_TRUE(backend.Natives().Stacking().empty());
    EXPECT_EQ(backend.Natives().GrabbedWindow(), 0u);
    EXPECT_EQ(backend.Natives().FocusWindow(), 0u);
}

TEST_F(HeadlessBackendTest, ForeignWindowsReportActivationAndRecordForwardedKeys)
{
    headless::HeadlessBackend& backend = headless::UseHeadlessBackend();
    const std::uint64_t host = headless::CreateForeignWindow(RECT{10, 20, 410, 320});
    ForeignInfo info;
    ASSERT_TRUE(backend.WrapForeign(host, info));
    EXPECT_FALSE(info.active);
    EXPECT_EQ(info.topLevel, host);
    headless::SetForeignActive(host, true);
    // The info describes the window at the time of the call, so a change of activation is seen by
    // asking again.
    ASSERT_TRUE(backend.WrapForeign(host, info));
    EXPECT_TRUE(info.active);
    EXPECT_EQ(info.rect.top, 20);

    KeyEvent key;
    key.virtualKey = 'S';
    key.scanCode = 31;
    key.modifiers = kModifierControl;
    key.text = "s";
    backend.ForwardKey(host, key);
    backend.ForwardKey(host + 1000, key);
    // Reusing the same key object must not alter the first record: forwarded[0] still reads down
    // after this change, while forwarded[1] reads up.
    key.down = false;
    backend.ForwardKey(host, key);
    const std::vector<headless::ForwardedKey> forwarded = headless::ForwardedKeys();
    ASSERT_EQ(forwarded.size(), 2u) << "keys for no window are dropped";
    EXPECT_EQ(forwarded[0].nativeId, host);
    EXPECT_TRUE(forwarded[0].key.down);
    EXPECT_EQ(forwarded[0].key.modifiers, kModifierControl);
    EXPECT_FALSE(forwarded[1].key.down);

    // The fixture holds the one reference, so this release is the last: it drops the forwarded
    // keys and the foreign windows, and the old host id can no longer be wrapped.
    ReleaseLayer();
    AcquireLayer();
    headless::UseHeadlessBackend();
    EXPECT_TRUE(headless::ForwardedKeys().empty());
    EXPECT_FALSE(backend.WrapForeign(host, info));
}

TEST_F(HeadlessBackendTest, SetServicedLetsOtherThreadsPostUntilItIsUndone)
{
    const HWND window = Create("W");
    const DWORD self = GetCurrentThreadId();
    const auto postFromOtherThread = [&]
    {
        BOOL posted = 0;
        // The last error belongs to the calling thread, so it is read on the poster's thread and
        // carried out through this variable.
        DWORD error = 0;
        std::thread poster(
            [&]
            {
                posted = PostMessage(window, WM_USER, 0, 0);
                error = GetLastError();
            });
        poster.join();
        return posted != 0 ? ERROR_SUCCESS : error;
    };
    EXPECT_EQ(postFromOtherThread(), ERROR_NOT_READY);
    headless::SetServiced(self, true);
    // Set twice and undone once below: the state is a plain flag, so one undo is enough to refuse
    // posts again.
    headless::SetServiced(self, true);
    EXPECT_EQ(postFromOtherThread(), ERROR_SUCCESS);
    headless::SetServiced(self, false);
    EXPECT_EQ(postFromOtherThread(), ERROR_NOT_READY) << "serving is not counted";
    headless::Pump();
    // Of the three posts so far one was accepted, and a refused post leaves nothing in the queue.
    EXPECT_EQ(spy.Count("W", WM_USER), 1);

    // Left switched on so that the last release has to end it.
    headless::SetServiced(self, true);
    ReleaseLayer();
    AcquireLayer();
    headless::UseHeadlessBackend();
    WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &TestWindows::Procedure;
    windowClass.lpszClassName = kTestClass;
    RegisterClassEx(&windowClass);
    const HWND later = Create("Later");
    // Starts as a success, so the 0 checked below can only come from the refused post.
    BOOL posted = 1;
    std::thread poster([&] { posted = PostMessage(later, WM_USER, 0, 0); });
    poster.join();
    EXPECT_EQ(posted, 0) << "the last release ends the serving";
}

TEST_F(HeadlessBackendTest, MoveRootToMonitorMovesTopLevelWindowsOnly)
{
    headless::SetMonitors({MonitorInfo{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96, true},
                           MonitorInfo{RECT{1920, 0, 4480, 1440}, RECT{1920, 40, 4480, 1440}, 144, false}});
    const HWND window = Create("W", WS_VISIBLE, nullptr, RECT{100, 100, 400, 300});
    const HWND child = Create("C", WS_CHILD, window);
    spy.Clear();
    // The window lands at the corner of the second monitor's work area, (1920, 40), not at the
    // monitor's own corner (1920, 0).
    ASSERT_TRUE(headless::MoveRootToMonitor(window, 1));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 1920);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 300);
    auto moved = Expect("W", WM_MOVE, 1);
    moved.lParam = MAKELPARAM(1920, 40);
    EXPECT_TRUE(InOrder({moved}));
    // The window keeps its width of 300 although the new monitor has 144 DPI instead of 96, so no
    // size message is due.
    EXPECT_EQ(spy.Count("W", WM_SIZE), 0);
    // Monitors are counted from 0, so with two of them index 2 is out of range.
    EXPECT_FALSE(headless::MoveRootToMonitor(window, 2));
    EXPECT_FALSE(headless::MoveRootToMonitor(child, 0));
}
} // namespace
} // namespace wl::testing

/*
 * Exercises the window tree: stacking order, owners and parents, coordinates, styles, visibility,
 * properties and atoms. The tests change a window through the public calls and read the outcome
 * back through GetWindow, the rectangles or the spy's message counts. Many steps build on the
 * state left by the one before, so their order matters. The last test covers the thread rule,
 * under which most calls on another thread's window are refused.
 */
#include "windowing/core/WindowTree.h"
#include "windowing/core/Atoms.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/WindowProps.h"
#include "windowing/tests/LayerTestFixture.h"

#include <latch>
#include <thread>

namespace wl::testing
{
namespace
{
using WindowTree = LayerTest;

TEST_F(WindowTree, SiblingsStackTopMostFirstAndSetWindowPosRestacks)
{
    const HWND parent = Create("P", WS_VISIBLE);
    const HWND a = Create("A", WS_CHILD, parent);
    const HWND b = Create("B", WS_CHILD, parent);
    const HWND c = Create("C", WS_CHILD, parent);
    // A new child goes on top of its siblings, so the order from the top is C, B, A, and
    // GW_HWNDNEXT walks downwards.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);

    // Without these flags the zeros passed below would be taken as a new position and size.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE;
    // The order becomes B, A, C.
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, keep);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
    // The second argument is the window to be placed behind, which gives B, C, A. Raising A then
    // yields A, B, C.
    SetWindowPos(c, b, 0, 0, 0, 0, keep);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    BringWindowToTop(a);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
}

TEST_F(WindowTree, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwners)
{
    const HWND owner = Create("Owner");
    const HWND owned = Create("Owned", WS_POPUP, owner);
    const HWND topmost = Create("Topmost", WS_POPUP, nullptr, RECT{0, 0, 10, 10}, WS_EX_TOPMOST);
    // Although created last, Plain is put under the topmost window: Topmost, Plain, Owned, Owner.
    const HWND plain = Create("Plain");
    EXPECT_EQ(GetWindow(plain, GW_HWNDFIRST), topmost);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), plain);

    // Owner and Owned pass Plain but stop below the topmost group, giving Topmost, Owned, Owner,
    // Plain.
    BringWindowToTop(owner);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), owned) << "the owned window rises with its owner";
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);

    // Plain joins the topmost group at its upper end. HWND_NOTOPMOST then puts it at the head of
    // the ordinary windows, directly under Topmost.
    SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), plain);
    SetWindowPos(plain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(plain, GW_HWNDPREV), topmost);
    // For a top-level window this index changes the owner. Since Plain now owns Owned, making
    // Owned the owner of Plain would close a loop.
    SetWindowLongPtr(owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(plain));
    EXPECT_EQ(GetParent(owned), plain);
    EXPECT_EQ(SetWindowLongPtr(plain, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owned)), 0)
        << "an owner cycle is refused";
    EXPECT_EQ(GetParent(plain), nullptr);
}

TEST_F(WindowTree, SetParentKeepsTheClientPositionAndPutsTheWindowOnTop)
{
    const HWND first = Create("First", WS_VISIBLE, nullptr, RECT{100, 100, 300, 300});
    const HWND second = Create("Second", WS_VISIBLE, nullptr, RECT{400, 100, 600, 300});
    const HWND other = Create("Other", WS_CHILD, second);
    const HWND child = Create("Child", WS_CHILD | WS_VISIBLE, first, RECT{10, 20, 30, 40});
    spy.Clear();
    // The answer is the former parent. The child keeps (10, 20) relative to its parent, so under
    // Second, which starts at (400, 100), it moves on the screen to (410, 120).
    EXPECT_EQ(SetParent(child, second), first);
    EXPECT_EQ(GetWindow(second, GW_CHILD), child);
    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), other);
    RECT rect;
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 410);
    EXPECT_EQ(rect.top, 120);
    EXPECT_TRUE(spy.Entries().empty()) << "SetParent sends nothing of its own";
    // Child already lies under Second. Accepting this would cut both off from the tree in a loop,
    // so the call answers null and the old relation holds.
    EXPECT_EQ(SetParent(second, child), nullptr) << "a window cannot become its own descendant's child";
    EXPECT_EQ(IsChild(second, child), 1);
}

TEST_F(WindowTree, GeometryConvertsBetweenClientAndScreenAndSendsOnlyWhatChanged)
{
    const HWND parent = Create("P", WS_VISIBLE, nullptr, RECT{100, 50, 500, 450});
    const HWND child = Create("C", WS_CHILD | WS_BORDER, parent, RECT{10, 10, 110, 60});
    RECT client;
    GetClientRect(child, &client);
    // The 1 px border is taken off on both sides: 100 - 2 = 98 wide and 50 - 2 = 48 high.
    EXPECT_EQ(client.right, 98);
    EXPECT_EQ(client.bottom, 48);
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // The child's client origin is the parent's origin plus the child's offset plus the border:
    // 100 + 10 + 1 = 111 and 50 + 10 + 1 = 61.
    EXPECT_EQ(point.x, 111);
    EXPECT_EQ(point.y, 61);
    ScreenToClient(parent, &point);
    EXPECT_EQ(point.x, 11);
    POINT mapped{0, 0};
    MapWindowPoints(child, parent, &mapped, 1);
    EXPECT_EQ(mapped.y, 11);

    struct Case
    {
        int x, y, cx, cy;
        UINT flags;
        int moves, sizes;
    };
    // Each row starts from the result of the one before. From (10, 10) and 100x50 the child moves
    // to (20, 10), grows to 120x50, moves to (30, 30) with the given 10x10 ignored, becomes 60x60
    // with the given position ignored, and finally is set to what it already has, which sends
    // nothing.
    const Case cases[] = {
        {20, 10, 100, 50, 0, 1, 0},       {20, 10, 120, 50, 0, 0, 1}, {30, 30, 10, 10, SWP_NOSIZE, 1, 0},
        {0, 0, 60, 60, SWP_NOMOVE, 0, 1}, {30, 30, 60, 60, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        spy.Clear();
        SetWindowPos(child, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER);
        EXPECT_EQ(spy.Count("C", WM_MOVE), c.moves) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
        EXPECT_EQ(spy.Count("C", WM_SIZE), c.sizes) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    }
    // After the rows the child is at (30, 30) and 60 wide, so on the screen it runs from 100 + 30
    // = 130 to 190.
    RECT window;
    GetWindowRect(child, &window);
    EXPECT_EQ(window.left, 130);
    EXPECT_EQ(window.right, 190);
}

TEST_F(WindowTree, StyleWritesChangeTheFrameAtOnceAndIgnoreStateBits)
{
    const HWND parent = Create("P", WS_VISIBLE);
    const HWND child = Create("C", WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 100, 100});
    spy.Clear();
    // The write leaves out WS_VISIBLE and adds WS_DISABLED, and neither takes effect. Only the
    // scroll bar does, and it narrows the client area by 17 to 83 at once, without a separate
    // SWP_FRAMECHANGED call.
    SetWindowLongPtr(child, GWL_STYLE, WS_CHILD | WS_VSCROLL | WS_DISABLED);
    auto size = Expect("C", WM_SIZE);
    size.lParam = MAKELPARAM(83, 100);
    EXPECT_TRUE(InOrder({size}));
    const auto style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
    EXPECT_NE(style & WS_VISIBLE, 0u) << "visibility is ShowWindow's";
    EXPECT_EQ(style & WS_DISABLED, 0u) << "enabling is EnableWindow's";
    SetWindowLongPtr(child, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(child, &client);
    // The client edge takes 2 px on each side in addition to the scroll bar, which leaves 79.
    EXPECT_EQ(client.right, 100 - 17 - 4);

    RECT adjusted{0, 0, 100, 100};
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, 0, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 100) << "the window manager draws titled frames";
    // The rectangle is still 100 wide, as the call before left it alone. At 192 dpi, twice the
    // usual 96, the scroll bar counts 2 * 17 = 34 and the sizing frame 8 for both sides together.
    AdjustWindowRectExForDpi(&adjusted, WS_POPUP | WS_THICKFRAME | WS_VSCROLL, 0, 0, 192);
    EXPECT_EQ(adjusted.right - adjusted.left, 100 + 8 + 34);
}

TEST_F(WindowTree, EnableAndShowSendTheirMessagesOnlyOnChange)
{
    const HWND window = Create("W");
    spy.Clear();
    // EnableWindow answers whether the window was disabled before, hence 0 and then 1. ShowWindow
    // likewise answers whether it was visible before.
    EXPECT_EQ(EnableWindow(window, 0), 0);
    EXPECT_EQ(EnableWindow(window, 0), 1);
    EXPECT_EQ(IsWindowEnabled(window), 0);
    EXPECT_EQ(ShowWindow(window, SW_SHOW), 0);
    EXPECT_EQ(ShowWindow(window, SW_SHOWNA), 1);
    EXPECT_EQ(ShowWindow(window, SW_HIDE), 1);
    EXPECT_EQ(spy.Count("W", WM_ENABLE), 1);
    // Showing and hiding send one message each; SW_SHOWNA finds the window already visible and
    // sends none.
    EXPECT_EQ(spy.Count("W", WM_SHOWWINDOW), 2);
}

TEST_F(WindowTree, PropertiesAtomsAndWindowLongs)
{
    const HWND window = Create("W");
    int value = 0;
    const ATOM atom = GlobalAddAtom("OrvikProperty");
    // Atoms made from strings start at 0xC000; lower values are integer atoms.
    ASSERT_GE(atom, 0xC000);
    // Names match without regard to case, and the second add raises the atom's count to two. That
    // is why two deletes are needed below before the name is gone.
    EXPECT_EQ(GlobalAddAtom("orvikproperty"), atom);
    EXPECT_EQ(GlobalFindAtom("OrvikProperty"), atom);
    EXPECT_TRUE(SetProp(window, "OrvikProperty", &value));
    EXPECT_EQ(GetProp(window, MAKEINTATOM(atom)), &value) << "a name and its atom are one key";
    EXPECT_EQ(RemoveProp(window, MAKEINTATOM(atom)), &value);
    EXPECT_EQ(GetProp(window, "OrvikProperty"), nullptr);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("OrvikProperty"), 0);

    SetProp(window, "kept", &value);
    SetWindowLongPtr(window, GWLP_USERDATA, 42);
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 42);
    // The procedure is a plain function pointer and cannot capture, so the counter is static. It
    // is reset because a static keeps its value when the test is repeated in one process.
    static int subclassCalls;
    subclassCalls = 0;
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
    struct Subclass
    {
        static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
        {
            ++subclassCalls;
            // Passing the message on lets the original procedure store the text, so the length
            // below is 7.
            return CallWindowProc(&TestWindows::Procedure, hwnd, message, wParam, lParam);
        }
    };
    EXPECT_EQ(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass::Procedure)),
              reinterpret_cast<LONG_PTR>(previous));
    SetWindowText(window, "renamed");
    EXPECT_EQ(subclassCalls, 1);
    EXPECT_EQ(GetWindowTextLength(window), 7);
    DestroyWindow(window);
    // The property was not removed by hand: it goes with the window, and the dead handle answers
    // null.
    EXPECT_EQ(GetProp(window, "kept"), nullptr);
}

TEST_F(WindowTree, AnotherThreadsWindowIsRefusedExceptForTheThreadSafeCalls)
{
    // A second thread is running when the death test starts. This style runs the test program
    // afresh in the child process instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HWND window = nullptr;
    std::latch created(1);
    std::latch done(1);
    std::thread owner(
        [&]
        {
            window = Create("W");
            created.count_down();
            // Keeps the owner thread, and with it the window, alive until the checks are done.
            done.wait();
        });
    created.wait();
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    EXPECT_EQ(IsWindow(window), 1);
    // In debug builds the call runs in the child process and this copy keeps its 1, so the result
    // is looked at only under NDEBUG.
    [[maybe_unused]] BOOL result = 1;
    // Fails with access denied in every build, and asserts in debug builds.
    EXPECT_DEBUG_DEATH(result = SetProp(window, "x", nullptr), "threading rules");
#ifdef NDEBUG
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
#endif
    done.count_down();
    owner.join();
}
} // namespace
} // namespace wl::testing

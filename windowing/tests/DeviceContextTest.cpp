/*
 * Checks how device contexts clip, shift their origin and keep or lose state, mostly by drawing
 * and then reading pixels back. Window tests pump the queue so that pending painting is done
 * before they draw, and again before a snapshot. Memory tests draw into a selected bitmap and
 * delete the DC first, so that the bitmap is no longer selected when it is deleted. The last tests
 * tie the life of a DC to that of its window.
 */
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Region.h"
#include "windowing/gdi/BitBlt.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/tests/PaintTestFixture.h"

namespace wl::testing
{
namespace
{
using DeviceContexts = PaintTest;

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DeviceContexts, TheEffectiveClipIsTheSystemClipWithinTheApplicationClip)
{
    const HWND parent = Create("P", WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    const HWND below = Create("A", WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 60, 60});
    // Created later, so above A, covering its bottom-right corner.
    Create("B", WS_CHILD | WS_VISIBLE, parent, RECT{40, 40, 90, 90});
    headless::Pump();

    const HDC hdc = GetDC(below);
    RECT box;
    EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION) << "the sibling above is cut out";
    // In A's coordinates B covers (30, 30) to (50, 50). The L-shape that is left still touches all
    // four edges, so its box is the full 50 by 50.
    EXPECT_TRUE(Same(box, RECT{0, 0, 50, 50}));
    EXPECT_EQ(GetClipRgn(hdc, nullptr), 0) << "no application clip yet";
    IntersectClipRect(hdc, 20, 0, 50, 50);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(hdc, region), 1);
    RECT applicationBox;
    GetRgnBox(region, &applicationBox);
    // The application clip comes back as the plain rectangle, without the corner that B cuts out;
    // the two clips meet only when drawing.
    EXPECT_TRUE(Same(applicationBox, RECT{20, 0, 50, 50}));
    DeleteObject(ToObject(region));
    // Far larger than the window, so only the clips limit the fill.
    const RECT all{-100, -100, 200, 200};
    const HBRUSH red = CreateSolidBrush(kRed);
    FillRect(hdc, &all, red);
    ReleaseDC(below, hdc);
    headless::Pump();
    const headless::Image image = headless::Snapshot(parent);
    // The application clip leaves a strip of 30 by 50, or 1500 pixels, and B's corner takes 400 of
    // them, leaving 1100. In the parent the strip starts at x = 10 + 20 = 30.
    EXPECT_EQ(image.CountPixels(nullptr, headless::IsColour(kRed)), 30 * 50 - 20 * 20);
    EXPECT_TRUE(Same(image.BoundingBox(headless::IsColour(kRed)), RECT{30, 10, 60, 60}));
    DeleteObject(ToObject(red));
}

TEST_F(DeviceContexts, ViewportsMoveDrawingButNotClipsAndSavedStatesComeBack)
{
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 20, 20);
    const HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, ToObject(bitmap));
    // Taken before the origin, clip and text colour change, so one restore must undo all three.
    const int saved = SaveDC(hdc);
    SetViewportOrgEx(hdc, 5, 5, nullptr);
    const HRGN clip = CreateRectRgn(0, 0, 10, 10);
    SelectClipRgn(hdc, clip);
    // Selecting a clip copies the region, so it can be deleted while the clip is in force.
    DeleteObject(ToObject(clip));
    SetTextColor(hdc, kRed);
    const RECT square{0, 0, 10, 10};
    // The origin moves the square to (5, 5) to (15, 15), while the clip stays at (0, 0) to (10,
    // 10) in device pixels. They share 5 by 5, the 25 white pixels counted below.
    FillRect(hdc, &square, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(RestoreDC(hdc, saved));
    POINT viewport{1, 1};
    GetViewportOrgEx(hdc, &viewport);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(GetClipRgn(hdc, nullptr), 0);
    EXPECT_EQ(GetTextColor(hdc), kBlack);
    // The fill landed at (5, 5) in device pixels and was cut at the clip.
    int white = 0;
    // The state has been restored by now, so these coordinates are device pixels.
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 20; ++x)
        {
            white += GetPixel(hdc, x, y) == kWhite ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 25);
    EXPECT_EQ(GetPixel(hdc, 5, 5), kWhite);
    EXPECT_EQ(GetPixel(hdc, 10, 10), kBlack);
    DeleteDC(hdc);
    DeleteObject(ToObject(bitmap));
}

TEST_F(DeviceContexts, BitBltCopiesFromAWindowThroughBothViewports)
{
    const HWND window = CreateBrushed("W", kGreen, WS_VISIBLE, nullptr, RECT{0, 0, 30, 30});
    headless::Pump();
    const HDC windowDC = GetDC(window);
    const HBITMAP bitmap = CreateCompatibleBitmap(windowDC, 10, 10);
    const HDC memory = CreateCompatibleDC(windowDC);
    SelectObject(memory, ToObject(bitmap));
    // Moves the copy to device columns 2 to 5. Reading pixel 0 just after it goes through the same
    // origin and so finds column 2.
    SetViewportOrgEx(memory, 2, 0, nullptr);
    EXPECT_TRUE(BitBlt(memory, 0, 0, 4, 4, windowDC, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(memory, 0, 0), kGreen);
    // Back to device coordinates, so columns 1 and 6 can show that nothing was drawn on either
    // side.
    SetViewportOrgEx(memory, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(memory, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(memory, 2, 0), kGreen);
    EXPECT_EQ(GetPixel(memory, 6, 0), kBlack);
    ReleaseDC(window, windowDC);
    DeleteDC(memory);
    DeleteObject(ToObject(bitmap));
}

TEST_F(DeviceContexts, PrintHandsChildrenTheDCAtTheirOriginUnderTheirRectangle)
{
    const HWND parent = Create("P", WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    const HWND a = Create("A", WS_CHILD | WS_VISIBLE, parent, RECT{10, 20, 40, 40});
    Create("A1", WS_CHILD | WS_VISIBLE, a, RECT{3, 4, 13, 14});
    std::vector<std::pair<std::string, POINT>> origins;
    std::vector<RECT> clips;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
        {
            // Other messages go on to the default handling, which does the erasing and passes the
            // print on to the children.
            if (message != WM_PRINTCLIENT)
            {
                return std::nullopt;
            }
            const auto hdc = reinterpret_cast<HDC>(wParam);
            POINT origin;
            // The origin and clip are read during the message because they hold only while that
            // window prints; afterwards the DC is put back.
            GetViewportOrgEx(hdc, &origin);
            char name[8] = {};
            GetWindowText(hwnd, name, sizeof(name));
            origins.emplace_back(name, origin);
            RECT box;
            GetClipBox(hdc, &box);
            clips.push_back(box);
            return 0;
        });
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 100, 100);
    const HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, ToObject(bitmap));
    // Drops the messages from creating the windows, so that the order below covers only the print.
    spy.Clear();
    SendMessage(parent, WM_PRINT, reinterpret_cast<WPARAM>(hdc),
                PRF_CHILDREN | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHECKVISIBLE);
    EXPECT_TRUE(
        InOrder({Expect("P", WM_ERASEBKGND, 2), Expect("P", WM_PRINTCLIENT, 2), Expect("A", WM_PRINT, 2),
                 Expect("A", WM_ERASEBKGND, 3), Expect("A", WM_PRINTCLIENT, 3), Expect("A1", WM_PRINT, 3),
                 Expect("A1", WM_PRINTCLIENT, 4)}));
    ASSERT_EQ(origins.size(), 3u);
    EXPECT_EQ(origins[1].first, "A");
    EXPECT_EQ(origins[1].second.x, 10);
    EXPECT_EQ(origins[1].second.y, 20);
    // Origins add up through the tree: A at (10, 20) plus A1 at (3, 4) inside it gives (13, 24).
    EXPECT_EQ(origins[2].second.x, 13);
    EXPECT_EQ(origins[2].second.y, 24);
    // Measured from A's own origin, so the clip is A's size: 40 - 10 = 30 wide and 40 - 20 = 20
    // high.
    EXPECT_TRUE(Same(clips[1], RECT{0, 0, 30, 20}));
    EXPECT_TRUE(Same(clips[2], RECT{0, 0, 10, 10}));
    POINT after;
    GetViewportOrgEx(hdc, &after);
    EXPECT_EQ(after.x, 0) << "the DC comes back as it was";
    EXPECT_EQ(GetClipRgn(hdc, nullptr), 0);
    DeleteDC(hdc);
    DeleteObject(ToObject(bitmap));
}
} // namespace
} // namespace wl::testing

namespace wl::testing
{
namespace
{
TEST_F(DeviceContexts, OwnDCWindowsKeepOneDCWithItsStateUntilTheyGo)
{
    WNDCLASSEX ownClass;
    ownClass.style = CS_OWNDC;
    ownClass.lpfnWndProc = &TestWindows::Procedure;
    ownClass.lpszClassName = "OwnDC";
    ASSERT_NE(RegisterClassEx(&ownClass), 0);
    const HWND window =
        CreateWindowEx(0, "OwnDC", "O", WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    const HDC first = GetDC(window);
    SetTextColor(first, kRed);
    // With CS_OWNDC, releasing neither ends the DC nor resets it, so the red text colour must
    // still be there at the next GetDC.
    ReleaseDC(window, first);
    const HDC second = GetDC(window);
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetTextColor(second), kRed);
    ReleaseDC(window, second);
    const HWND plain = Create("N", WS_VISIBLE);
    const HDC other = GetDC(plain);
    EXPECT_NE(other, first);
    ReleaseDC(plain, other);
    EXPECT_EQ(GetTextColor(other), CLR_INVALID) << "an ordinary DC goes at ReleaseDC";
    // The window must go before the last check, since only its end invalidates its own DC.
    DestroyWindow(window);
    EXPECT_EQ(GetTextColor(first), CLR_INVALID) << "the own DC goes with its window";
}
} // namespace
} // namespace wl::testing

namespace wl::testing
{
namespace
{
TEST_F(DeviceContexts, ADCThatOutlivesItsWindowDrawsHarmlessly)
{
    const HWND window = CreateBrushed("W", kGreen, WS_VISIBLE, nullptr, RECT{0, 0, 30, 30});
    headless::Pump();
    const HDC hdc = GetDC(window);
    // The DC is still held here. Drawing through it must succeed without any effect, and it must
    // still be released.
    DestroyWindow(window);
    const RECT all{0, 0, 30, 30};
    EXPECT_TRUE(FillRect(hdc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(ReleaseDC(window, hdc), 1);
    headless::Pump();
    // A destroyed window has no picture, so the fill cannot have brought its surface back.
    EXPECT_TRUE(headless::Snapshot(window).Empty());
}
} // namespace
} // namespace wl::testing

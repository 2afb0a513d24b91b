/*
 * These tests run the main paths of the layer end to end: painting, mouse, cursor, keyboard, hints
 * for the window manager and OpenGL. Each creates windows through the fixture, pumps messages
 * until the X window exists, and then compares what the server shows with what the window
 * procedure drew or received. Input comes from xdotool and window properties are read with xprop;
 * where a tool is missing, the test or its remaining part is skipped. Screen positions are the sum
 * of the window offsets, which the tests rely on when they aim the pointer.
 */
#include "windowing/core/Focus.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/HoverTracking.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Timers.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/x11/X11NativeChild.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"
#include "windowing/x11/tests/X11TestFixture.h"

#include <GL/gl.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <thread>
#include <vector>

namespace wl::testing
{
namespace
{
// Paints windows of the class in the colour, by window.
std::optional<LRESULT> PaintSolid(HWND hwnd, UINT message, COLORREF colour)
{
    if (message != WM_PAINT)
    {
        return std::nullopt;
    }
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint have to enclose the drawing even for a plain fill: they mark the
    // window as painted, and without them WM_PAINT would keep coming.
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(ToObject(brush));
    EndPaint(hwnd, &paint);
    return 0;
}

// Gives lower-case hexadecimal without padding, the form in which xprop prints window ids; the
// dialog test compares such an id as text.
std::string Hex(unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

TEST_F(X11Test, AnEmbeddedEditorShowsItsPixelsAndClicksReachTheRightClientPoint)
{
    const unsigned long parent = HostWindow(RECT{40, 50, 440, 350});
    const HWND wrapper = WrapForeignWindow(parent);
    ASSERT_NE(wrapper, nullptr);
    const HWND editor = Create(WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 300, 200});
    const HWND red = Create(WS_CHILD | WS_VISIBLE, editor, RECT{20, 30, 120, 110});
    std::vector<std::pair<HWND, POINT>> clicks;
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_LBUTTONDOWN)
        {
            clicks.emplace_back(hwnd,
                                POINT{static_cast<short>(lParam & 0xFFFF), static_cast<short>(lParam >> 16)});
            return 0;
        }
        return PaintSolid(hwnd, message, hwnd == red ? RGB(255, 0, 0) : RGB(255, 255, 255));
    };
    unsigned long native = 0;
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(editor)) != 0; }));
    // Point (25, 35) of the editor lies in the red child, which starts at (20, 30). The wait is
    // needed because painting happens some time after the X window exists.
    ASSERT_TRUE(PumpUntil([&] { return PixelOf(native, 25, 35) == 0xFF0000; }))
        << "pixel " << Hex(PixelOf(native, 25, 35));
    // Point (5, 5) is outside the red child, so it shows the editor's own white.
    EXPECT_EQ(PixelOf(native, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(parent, 30, 40), 0xFF0000u) << "the editor is a child of the host's window";

    if (!HasProgram("xdotool"))
    {
        // The skip comes after the pixel checks, so those still run on a machine without xdotool.
        GTEST_SKIP() << "xdotool is missing: clicks not tested";
    }
    // Client point (7, 9) of the red child: screen 40 + 20 + 7, 50 + 30 + 9.
    ASSERT_TRUE(Run("xdotool mousemove 67 89 click 1"));
    ASSERT_TRUE(PumpUntil([&] { return !clicks.empty(); }));
    // The click must be reported for the child under the pointer, not for the editor around it,
    // and in that child's own coordinates.
    EXPECT_EQ(clicks.front().first, red);
    EXPECT_EQ(clicks.front().second.x, 7);
    EXPECT_EQ(clicks.front().second.y, 9);
}

TEST_F(X11Test, AWaitingThreadWakesForPointerInputAndLeavingTheEditorEndsTheHover)
{
    if (!HasProgram("xdotool"))
    {
        GTEST_SKIP() << "xdotool is missing";
    }
    const unsigned long parent = HostWindow(RECT{40, 50, 340, 250});
    const HWND wrapper = WrapForeignWindow(parent);
    const HWND editor = Create(WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 200, 150});
    std::vector<UINT> seen;
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        // Leave tracking has to be asked for and ends with one WM_MOUSELEAVE, so it is requested
        // at the first move, while `seen` is still empty.
        if (message == WM_MOUSEMOVE && seen.empty())
        {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            TrackMouseEvent(&track);
        }
        if (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE || message == WM_TIMER)
        {
            seen.push_back(message);
        }
        return std::nullopt;
    };
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(editor) != 0; }));
    // Nothing but the pointer can end the wait before this timer.
    SetTimer(editor, 1, 4000, nullptr);
    // The first pause lets the main thread reach its wait in GetMessage. Point (100, 100) is
    // inside the editor, which covers (40, 50) to (240, 200); (300, 220) is outside it but still
    // over the host's window, so the pointer leaves the editor without leaving the host.
    std::thread user([] { Run("sleep 0.3; xdotool mousemove 100 100 sleep 0.3 mousemove 300 220"); });
    MSG message;
    // A plain GetMessage loop instead of PumpUntil, because the blocking wait itself is under
    // test.
    while (GetMessage(&message, nullptr, 0, 0) != 0)
    {
        TranslateMessage(&message);
        DispatchMessage(&message);
        // The timer ends the loop as well, so a missing leave message makes the test fail after
        // four seconds instead of hanging; the last entry tells the two endings apart.
        if (!seen.empty() && (seen.back() == WM_MOUSELEAVE || seen.back() == WM_TIMER))
        {
            break;
        }
    }
    // Joined before the assertions, since a failed ASSERT returns at once and destroying a running
    // std::thread ends the process.
    user.join();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), WM_MOUSEMOVE);
    EXPECT_EQ(seen.back(), WM_MOUSELEAVE);
}

TEST_F(X11Test, ACursorImageShowsOverItsWindow)
{
    if (!HasProgram("xdotool"))
    {
        GTEST_SKIP() << "xdotool is missing";
    }
    const HWND window = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{300, 300, 400, 400});
    unsigned long native = 0;
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(window)) != 0; }));
    x11::X11Backend backend;
    CursorImage image;
    // One frame of 3 by 2 pixels, hence 6 values, all opaque red. The unusual size lets the test
    // recognise this cursor among others the server may show.
    image.frames.push_back(CursorFrame{3, 2, std::vector<std::uint32_t>(6, 0xFFFF0000), 0});
    image.hotspot = POINT{1, 1};
    const std::uint64_t cursor = backend.CreateCursor(image);
    ASSERT_NE(cursor, 0u);
    backend.SetCursor(native, cursor);
    // The middle of the window, which covers (300, 300) to (400, 400). The server shows a window's
    // cursor while the pointer is over it.
    ASSERT_TRUE(Run("xdotool mousemove 350 350"));
    XFixesCursorImage* shown = nullptr;
    const bool found = PumpUntil(
        [&]
        {
            // Each round frees the image of the round before. The last one stays for the checks
            // below and is freed at the end.
            if (shown != nullptr)
            {
                XFree(shown);
            }
            shown = XFixesGetCursorImage(host);
            return shown != nullptr && shown->width == 3 && shown->height == 2;
        });
    ASSERT_TRUE(found);
    EXPECT_EQ(shown->xhot, 1);
    // XFixes stores each 32-bit pixel in an unsigned long, so the mask drops the upper half on
    // 64-bit systems.
    EXPECT_EQ(shown->pixels[0] & 0xFFFFFFFF, 0xFFFF0000u);
    XFree(shown);
}

// Binds the keysyms to spare key codes for the test's life, so that typing
// them needs no remapping while the layer reads the keys.
class SpareKeys
{
public:
    SpareKeys(Display* display, std::vector<KeySym> keysyms) : m_display(display)
    {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display, &first, &last);
        int perCode = 0;
        // The table has perCode keysyms for each key code, so those of `code` begin at (code -
        // first) * perCode.
        KeySym* const map =
            XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
        // Searches from the highest code down and stops once every keysym has a place. With too
        // few spare codes the rest stay unbound, without an error.
        for (int code = last; code >= first && !keysyms.empty(); --code)
        {
            bool unused = true;
            for (int i = 0; i < perCode; ++i)
            {
                // A code counts as spare when all its levels are empty, so no key in use loses a
                // symbol.
                unused = unused && map[(code - first) * perCode + i] == NoSymbol;
            }
            if (unused)
            {
                KeySym bound[1] = {keysyms.back()};
                keysyms.pop_back();
                XChangeKeyboardMapping(display, code, 1, bound, 1);
                m_codes.push_back(code);
            }
        }
        XFree(map);
        // The server has to know the new mapping before xdotool looks for the keys.
        XSync(display, False);
    }

    ~SpareKeys()
    {
        // The codes were empty before, so clearing them restores the keyboard. The display is
        // borrowed and has to outlive this object.
        for (const int code : m_codes)
        {
            KeySym none[1] = {NoSymbol};
            XChangeKeyboardMapping(m_display, code, 1, none, 1);
        }
        XSync(m_display, False);
    }

private:
    Display* m_display;
    std::vector<int> m_codes;
};

TEST_F(X11Test, TypedTextArrivesAsOneCharacterMessagePerCodePoint)
{
    if (!HasProgram("xdotool"))
    {
        GTEST_SKIP() << "xdotool is missing";
    }
    // Keysyms from 0x1000000 up are Unicode code points plus that offset: 0x10020AC is U+20AC and
    // 0x101F600 is U+1F600. The euro is bound in both its forms, so it is found under either.
    const SpareKeys keys(host, {XK_eacute, XK_EuroSign, 0x10020AC, 0x101F600});
    const unsigned long parent = HostWindow(RECT{40, 50, 340, 250});
    const HWND wrapper = WrapForeignWindow(parent);
    const HWND editor = Create(WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 300, 200});
    std::vector<WPARAM> characters;
    CurrentHandler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_CHAR)
        {
            characters.push_back(wParam);
            return 0;
        }
        return std::nullopt;
    };
    unsigned long native = 0;
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(editor)) != 0; }));
    SetFocus(editor);
    // The click gives the editor's X window the keyboard.
    ASSERT_TRUE(Run("xdotool mousemove 100 100 click 1"));
    // Keys go to the window that has the server's focus. Typing before the editor has it would
    // send the first characters elsewhere.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(host, &focus, &revert);
            return focus == native;
        }));
    // Ten bytes of UTF-8 for four code points of one, two, three and four bytes.
    ASSERT_TRUE(Run("xdotool type --delay 20 'a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'"));
    ASSERT_TRUE(PumpUntil([&] { return characters.size() >= 4; }));
    // The last character, above U+FFFF, has to arrive as one WM_CHAR with its full value 0x1F600,
    // not as a pair of surrogates.
    EXPECT_EQ(characters, (std::vector<WPARAM>{0x61, 0xE9, 0x20AC, 0x1F600}));
}

TEST_F(X11Test, AModalDialogCarriesItsHintsForTheWindowManager)
{
    if (!HasProgram("xprop"))
    {
        GTEST_SKIP() << "xprop is missing";
    }
    const HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 410, 310}, "Editor");
    const HWND dialog = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, owner, RECT{60, 60, 260, 200},
                               "R\xC3\xA9glages \xE2\x82\xAC");
    // Disabling the owner is what makes the dialog modal here; no other call says so. The layer
    // has to derive the state hint from it, and take it back when the owner is enabled again
    // below.
    EnableWindow(owner, 0);
    unsigned long native = 0;
    unsigned long ownerNative = 0;
    std::string properties;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            native = GetNativeWindowId(dialog);
            ownerNative = GetNativeWindowId(owner);
            if (native == 0 || ownerNative == 0)
            {
                return false;
            }
            // A failed run of xprop gives an empty text, which matches nothing, so the next round
            // tries again. The text is kept outside the lambda for the checks and failure messages
            // that follow.
            properties = Run("xprop -id " + Hex(native)).value_or("");
            return properties.find("_NET_WM_STATE_MODAL") != std::string::npos;
        }))
        << properties;
    EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
        << properties;
    // The window named here has to be the owner's X window, which tells the window manager to keep
    // the dialog above it.
    EXPECT_NE(properties.find("WM_TRANSIENT_FOR(WINDOW): window id # " + Hex(ownerNative)), std::string::npos)
        << properties;
    EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"R\xC3\xA9glages \xE2\x82\xAC\""),
              std::string::npos)
        << properties;
    EXPECT_NE(properties.find("WM_DELETE_WINDOW, _NET_WM_PING"), std::string::npos) << properties;
    EnableWindow(owner, 1);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            properties = Run("xprop -id " + Hex(native)).value_or("");
            return properties.find("_NET_WM_STATE_MODAL") == std::string::npos;
        }))
        << "modal ends with the owner enabled again";
}

TEST_F(X11Test, AnOpenGlChildClearsRed)
{
    x11::GlConfig config;
    bool backed = false;
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        // The visual has to be chosen during WM_CREATE, before the child has its X window, because
        // X fixes a window's visual and depth at creation. The root has no WS_CHILD and is left
        // alone.
        if (message == WM_CREATE && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0)
        {
            backed =
                x11::ChooseGlConfig(hwnd, config) && x11::MakeNativeBacked(hwnd, config.visual, config.depth);
        }
        return PaintSolid(hwnd, message, RGB(0, 0, 255));
    };
    const HWND root = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 400, 300});
    const HWND view = Create(WS_CHILD | WS_VISIBLE, root, RECT{10, 10, 130, 100});
    if (!backed)
    {
        GTEST_SKIP() << "the X server offers no GLX configuration";
    }
    unsigned long native = 0;
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(view)) != 0; }));
    // Uses the same configuration whose visual the window was made with; GLX needs context and
    // window to match.
    void* const context = x11::CreateGlContext(view, config);
    ASSERT_NE(context, nullptr);
    PinGlDrivers();
    ASSERT_TRUE(x11::MakeGlCurrent(view, context));
    glClearColor(1.0F, 0.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear is drawn into the back buffer and becomes visible through the swap.
    x11::SwapGlBuffers(view);
    glFinish();
    // (60, 45) is the middle of the view, which is 120 by 90. Its WM_PAINT handler would fill
    // blue, so red can come from OpenGL alone.
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(native, 60, 45) == 0xFF0000; }))
        << "pixel " << Hex(PixelOf(native, 60, 45));
    // The context is released before it is destroyed; GLX would otherwise keep it alive as long as
    // it is current.
    x11::MakeGlCurrent(view, nullptr);
    x11::DestroyGlContext(view, context);
    // (200, 150) lies outside the view, which ends at (130, 100) in the root, so the root's own
    // blue must still be there.
    EXPECT_EQ(PixelOf(GetNativeWindowId(root), 200, 150), 0x0000FFu) << "the root around it stays composited";
}
} // namespace
} // namespace wl::testing

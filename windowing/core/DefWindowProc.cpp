/*
 * Answers the messages a window procedure passes on, and offers text functions that work by
 * sending messages. DefWindowProc finds the window record once and switches on the message; the
 * text and the redraw flag live in that record and are touched under the layer lock. Printing,
 * cursor choice and wheel input travel through the window tree by sending the same message to the
 * children or the parent, with the lock released. Drawing and scroll bar presses go through
 * bridges that may be absent, hence the null checks.
 */
#include "windowing/core/Window.h"

#include "windowing/core/Cursors.h"
#include "windowing/core/Focus.h"
#include "windowing/core/FrameControls.h"
#include "windowing/core/GdiBridge.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

#include <vector>

namespace wl
{
namespace
{
// Copies the parent's handle out under the lock, so that the caller can send to it with the lock
// released. Null for a window without a parent.
HWND ParentOf(detail::WindowRecord* window)
{
    std::lock_guard lock(detail::Layer().lock);
    return window->parent != nullptr ? window->parent->handle : nullptr;
}
// WM_PRINT: erases and prints the client area into the DC, then has the
// visible children print themselves, bottom-most first.
void Print(detail::WindowRecord* window, WPARAM dc, LPARAM options)
{
    const HWND hwnd = window->handle;
    if ((options & PRF_CHECKVISIBLE) != 0 && IsWindowVisible(hwnd) == 0)
    {
        return;
    }
    if ((options & PRF_ERASEBKGND) != 0)
    {
        SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
    }
    if ((options & PRF_CLIENT) != 0)
    {
        SendMessage(hwnd, WM_PRINTCLIENT, dc, options);
    }
    if ((options & PRF_CHILDREN) == 0)
    {
        return;
    }
    struct Child
    {
        HWND hwnd;
        POINT origin;
        SIZE size;
    };
    // Handles and geometry are copied under the lock and the sends follow after it, because a
    // child's procedure may change the child list that is being walked.
    std::vector<Child> children;
    {
        std::lock_guard lock(detail::Layer().lock);
        if (window->destroying)
        {
            return;
        }
        for (auto child = window->children.rbegin(); child != window->children.rend(); ++child)
        {
            if (((*child)->style & WS_VISIBLE) != 0)
            {
                children.push_back(
                    Child{(*child)->handle, detail::ClientOrigin(**child), detail::ClientSize(**child)});
            }
        }
    }
    detail::IGdiBridge* const gdi = detail::GdiBridge();
    const auto hdc = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc));
    for (const Child& child : children)
    {
        // The value from BeginChildPrint goes back to EndChildPrint, so the two calls must stay
        // paired around the send. Without a bridge the child still gets WM_PRINT. The options go
        // down unchanged, so PRF_CHILDREN carries the printing on to grandchildren.
        const int saved = gdi != nullptr ? gdi->BeginChildPrint(hdc, child.origin, child.size) : 0;
        SendMessage(child.hwnd, WM_PRINT, dc, options);
        if (gdi != nullptr)
        {
            gdi->EndChildPrint(hdc, saved);
        }
    }
}

// The client area answers HTCLIENT, the rest of the window HTBORDER.
LRESULT HitTestFrame(HWND hwnd, POINT point)
{
    RECT window;
    RECT client;
    POINT origin{};
    // ClientToScreen turns the zero point into the screen position of the client area, which then
    // offsets the client rectangle. The window rectangle is in screen coordinates already and
    // needs no offset.
    if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
    {
        return HTNOWHERE;
    }
    const auto inside = [&](const RECT& rect, POINT offset)
    {
        // Right and bottom edges are exclusive: between left 10 and right 110, x 109 is inside and
        // x 110 is not.
        return point.x >= rect.left + offset.x && point.x < rect.right + offset.x &&
               point.y >= rect.top + offset.y && point.y < rect.bottom + offset.y;
    };
    if (inside(client, origin))
    {
        return HTCLIENT;
    }
    if (!inside(window, POINT{}))
    {
        return HTNOWHERE;
    }
    // The scroll bars lie beside and below the client area.
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const bool besideClient = point.y >= origin.y && point.y < origin.y + client.bottom;
    const bool belowClient = point.x >= origin.x && point.x < origin.x + client.right;
    // With the client origin at x 100 and a client width of 200, x 300 and beyond in the client's
    // rows is the vertical bar. The corner where both bars would meet fails both range tests and
    // ends as HTBORDER.
    if ((style & WS_VSCROLL) != 0 && besideClient && point.x >= origin.x + client.right)
    {
        return HTVSCROLL;
    }
    if ((style & WS_HSCROLL) != 0 && belowClient && point.y >= origin.y + client.bottom)
    {
        return HTHSCROLL;
    }
    return HTBORDER;
}
} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    detail::WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    switch (message)
    {
    case WM_NCCREATE:
    {
        const auto* const create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A missing name leaves the text as it is. The answer 1 lets the creation go on, as in
        // Win32.
        if (create != nullptr && create->lpszName != nullptr)
        {
            std::lock_guard lock(detail::Layer().lock);
            window->text = create->lpszName;
        }
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command belong to the system in Win32, so they are masked off
        // first: 0xF063 compares as 0xF060. Closing goes through WM_CLOSE, so that the window's
        // own procedure can still refuse it.
        if ((wParam & 0xFFF0) == SC_CLOSE && (window->windowClass->style & CS_NOCLOSE) == 0)
        {
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SETTEXT:
    {
        std::lock_guard lock(detail::Layer().lock);
        // A null pointer clears the text.
        window->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        return 1;
    }
    case WM_GETTEXT:
    {
        std::lock_guard lock(detail::Layer().lock);
        return detail::CopyUtf8(window->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH:
    {
        std::lock_guard lock(detail::Layer().lock);
        // Counts the stored char units, not characters: one character may take several units in
        // UTF-8.
        return static_cast<LRESULT>(window->text.size());
    }
    case WM_NCHITTEST:
        // The signed 16-bit casts keep positions left of or above the screen origin negative: a
        // low word of 0xFFF6 becomes -10, not 65526.
        return HitTestFrame(hwnd, POINT{static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam))),
                                        static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam)))});
    case WM_ERASEBKGND:
    {
        // Erased when the class has a background brush.
        const HBRUSH brush = window->windowClass->background;
        detail::IGdiBridge* const gdi = detail::GdiBridge();
        if (brush != nullptr && gdi != nullptr && wParam != 0)
        {
            gdi->FillBackground(reinterpret_cast<HDC>(static_cast<std::uintptr_t>(wParam)), brush);
        }
        // The answer depends on the class brush alone, not on whether a bridge and a DC were there
        // to fill with.
        return brush != nullptr ? 1 : 0;
    }
    case WM_PAINT:
        if (detail::IGdiBridge* const gdi = detail::GdiBridge())
        {
            gdi->PaintDefault(hwnd);
        }
        else
        {
            // With nothing to paint by, the update region is still validated, since an invalid
            // region would keep bringing WM_PAINT back.
            ValidateRect(hwnd, nullptr);
        }
        return 0;
    case WM_SETREDRAW:
    {
        std::lock_guard lock(detail::Layer().lock);
        detail::PaintStateOf(*window).redrawOff = wParam == 0;
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
        {
            SetFocus(hwnd);
        }
        return 0;
    case WM_PRINT:
        Print(window, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
    {
        // The parent decides first; then the class cursor over the client
        // area.
        const HWND parent = ParentOf(window);
        // Sent, not posted, because the answer decides whether this window goes on. A parent that
        // also ends up here asks its own parent first, so the outermost window has the first say.
        if (parent != nullptr && SendMessage(parent, message, wParam, lParam) != 0)
        {
            return 1;
        }
        const HCURSOR cursor = window->windowClass->cursor;
        if (LOWORD(static_cast<WPARAM>(lParam)) == HTCLIENT && cursor != nullptr)
        {
            SetCursor(cursor);
            return 1;
        }
        return 0;
    }
    case detail::WM_LAYER_SCROLLBARPRESS:
        if (detail::IFrameControls* const frame = detail::FrameControls())
        {
            frame->PressScrollBar(hwnd,
                                  POINT{static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam))),
                                        static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam)))});
        }
        return 0;
    case WM_MOUSEWHEEL:
    {
        // The parent takes what the child left.
        const HWND parent = ParentOf(window);
        // Climbs one level per call: an ancestor that also falls back to here passes the message
        // further up, and the top of the tree answers 0.
        return parent != nullptr ? SendMessage(parent, message, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

BOOL SetWindowText(HWND hwnd, const char* text)
{
    // Goes through the window procedure, so a window that handles WM_SETTEXT itself decides what
    // is kept.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? 1 : 0;
}

int GetWindowText(HWND hwnd, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
    {
        return 0;
    }
    // Terminated before the send, so that the caller holds an empty string even when the window
    // procedure writes nothing.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
} // namespace wl

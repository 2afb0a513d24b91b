/*
 * Implements the button window class: one procedure looks up the state kept for each window,
 * changes it on mouse, keyboard and button messages, and invalidates the control when its look
 * changes. Mouse and Space follow the same path, showing the button pressed first and calling
 * Click on release, which toggles a check box and then notifies the parent. Painting reads that
 * state and the window style, and serves both WM_PAINT and WM_PRINTCLIENT. State exists from
 * WM_NCCREATE to WM_NCDESTROY, and since a notified parent may destroy the window, nothing may
 * touch the state after Click.
 */
#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <cstdint>
#include <string>

// "Button": push buttons and automatic check boxes (also push-like).
namespace wl::detail
{
namespace
{
struct ButtonState
{
    // May stay null; ControlFont is given the value as it is, both for drawing and for answering
    // WM_GETFONT.
    HFONT font = nullptr;
    bool checked = false;
    // The left button went down on the control and the pointer is over it.
    bool pressed = false;
    // Stays true while the pointer is dragged off the control, whereas pressed follows the
    // pointer. That lets the button look pressed again when the pointer returns.
    bool mouseDown = false;
    // Set by a Space key-down, so that a key-up whose key-down went to another window does not
    // click.
    bool spaceDown = false;
};

using Buttons = ControlStates<ButtonState>;

DWORD Style(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool IsCheckBox(HWND hwnd)
{
    return (Style(hwnd) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
}

// Converts from 96 dpi and rounds to the nearest pixel by adding half the divisor: 13 gives 13 at
// 96 dpi, (1560 + 48) / 96 = 16 at 120 dpi and (1872 + 48) / 96 = 20 at 144 dpi.
int Scaled(HWND hwnd, int logical)
{
    return static_cast<int>((logical * static_cast<int>(GetDpiForWindow(hwnd)) + 48) / 96);
}

// The toggle comes first, so the parent sees the new state; the parent may
// destroy the button in its handler.
void Click(HWND hwnd, ButtonState& state)
{
    if (IsCheckBox(hwnd))
    {
        state.checked = !state.checked;
        InvalidateRect(hwnd, nullptr, 0);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

// Repaints only on a real change, so the repeated calls from mouse moves and key repeat cost
// nothing.
void SetPressed(HWND hwnd, ButtonState& state, bool pressed)
{
    if (state.pressed != pressed)
    {
        state.pressed = pressed;
        InvalidateRect(hwnd, nullptr, 0);
    }
}

std::string Text(HWND hwnd)
{
    // One character more than the length leaves room for the terminating null; the resize then
    // cuts the string to the number of characters actually copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DrawLabel(HWND hwnd, HDC hdc, RECT rect, UINT format, COLORREF enabledColour)
{
    const std::string text = Text(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
    {
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    else
    {
        SetTextColor(hdc, enabledColour);
    }
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_SINGLELINE | DT_VCENTER);
}

void PaintCheckBox(HWND hwnd, HDC hdc, const ButtonState& state, const RECT& client)
{
    // The text colour is read back from the device context after this call, so a colour set there
    // during the call is the one the label uses.
    const HBRUSH background = ControlColours(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_BTNTEXT);
    const COLORREF textColour = GetTextColor(hdc);
    FillRect(hdc, &client, background);
    // At 96 dpi in a client area 20 high, the box is 13 x 13 from top (20 - 13) / 2 = 3, the mark
    // inside it is 7 x 7, and the label starts 4 pixels to the right of the box.
    const int size = Scaled(hwnd, 13);
    const int top = (client.bottom - size) / 2;
    const RECT box{client.left, top, client.left + size, top + size};
    FillColour(hdc, box, GetSysColor(state.pressed ? COLOR_BTNFACE : COLOR_WINDOW));
    FrameRectangle(hdc, box, GetSysColor(COLOR_WINDOWFRAME));
    if (state.checked)
    {
        const int inset = Scaled(hwnd, 3);
        const RECT mark{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
        FillColour(hdc, mark, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    const RECT label{box.right + Scaled(hwnd, 4), client.top, client.right, client.bottom};
    DrawLabel(hwnd, hdc, label, DT_LEFT, textColour);
}

void PaintPushButton(HWND hwnd, HDC hdc, const ButtonState& state, const RECT& client)
{
    // A push-like check box stays down for as long as it is checked. For a plain push button the
    // checked flag, which BM_SETCHECK can still set, has no effect on the look.
    const bool down = state.pressed || (IsCheckBox(hwnd) && state.checked);
    FillColour(hdc, client, GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    FrameRectangle(hdc, client, GetSysColor(COLOR_WINDOWFRAME));
    if ((Style(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    {
        // The accent goes over the frame just drawn and once more one pixel further in, which
        // makes the default button's border thicker.
        const COLORREF accent = GetSysColor(COLOR_HIGHLIGHT);
        FrameRectangle(hdc, client, accent);
        FrameRectangle(hdc, RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
                       accent);
    }
    DrawLabel(hwnd, hdc, client, DT_CENTER, GetSysColor(down ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
}

void Draw(HWND hwnd, HDC hdc, const ButtonState& state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The previous font goes back at the end, because with WM_PRINTCLIENT the device context
    // belongs to the caller, who may go on drawing with it.
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
    if (IsCheckBox(hwnd) && (Style(hwnd) & BS_PUSHLIKE) == 0)
    {
        PaintCheckBox(hwnd, hdc, state, client);
    }
    else
    {
        PaintPushButton(hwnd, hdc, state, client);
    }
    SelectObject(hdc, previous);
}

void Paint(HWND hwnd, const ButtonState& state)
{
    PAINTSTRUCT paint;
    if (const HDC hdc = BeginPaint(hwnd, &paint); hdc != nullptr)
    {
        Draw(hwnd, hdc, state);
        EndPaint(hwnd, &paint);
    }
}

// The coordinates are signed 16-bit values: while the mouse is captured, a pointer left of the
// control arrives as, say, 0xFFFB, which must read as -5 and not 65531. The right and bottom edges
// count as outside.
bool Inside(HWND hwnd, LPARAM lParam)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int x = static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam)));
    const int y = static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam)));
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE creates the state and then goes on to the default handling. Messages that find
    // no state, such as those before WM_NCCREATE, get the default handling alone.
    ButtonState* const state = message == WM_NCCREATE ? &Buttons::Create(hwnd) : Buttons::Find(hwnd);
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_NCDESTROY:
        // The state pointer is invalid from here on, so this case uses only the window handle.
        Buttons::Remove(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        if (IsCheckBox(hwnd))
        {
            return DLGC_BUTTON;
        }
        // Tells the dialog code whether this button is currently the default one, which it needs
        // to know when it moves the default to another button.
        return (Style(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON
                                                               : DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
        {
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ControlFont(state->font));
    case BM_GETCHECK:
        return state->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Setting the state from code repaints the control but does not notify the parent, unlike
        // a click.
        if (state->checked != (wParam == BST_CHECKED))
        {
            state->checked = wParam == BST_CHECKED;
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case BM_CLICK:
        Click(hwnd, *state);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click message; treating it as a press
    // makes two fast clicks count as two.
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // Changing the focus runs other windows' handlers, which may destroy this button and its
        // state with it. The state is touched only once the window is known to exist still.
        if (IsWindow(hwnd))
        {
            // With the capture, moves and the release reach the button even when the pointer has
            // left it.
            SetCapture(hwnd);
            state->mouseDown = true;
            SetPressed(hwnd, *state, true);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (state->mouseDown)
        {
            SetPressed(hwnd, *state, Inside(hwnd, lParam));
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->mouseDown)
        {
            // Cleared here as well: a subclass may keep WM_CAPTURECHANGED
            // from the control.
            const bool click = state->pressed && Inside(hwnd, lParam);
            // Clearing the flags before ReleaseCapture means that the WM_CAPTURECHANGED it causes
            // finds nothing left to undo. The click was decided beforehand, because SetPressed
            // resets the flag it depends on.
            state->mouseDown = false;
            SetPressed(hwnd, *state, false);
            ReleaseCapture();
            if (click)
            {
                Click(hwnd, *state);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture abandons the press without a click, so a later button release does
        // nothing.
        state->mouseDown = false;
        SetPressed(hwnd, *state, false);
        return 0;
    case WM_KEYDOWN:
        // Space is ignored during a mouse press, so one press cannot be started by both at once.
        if (wParam == VK_SPACE && !state->mouseDown)
        {
            state->spaceDown = true;
            SetPressed(hwnd, *state, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown)
        {
            state->spaceDown = false;
            SetPressed(hwnd, *state, false);
            // Comes last, after the flags are reset, because the state may be gone when it
            // returns.
            Click(hwnd, *state);
        }
        return 0;
    case WM_CHAR:
        // Enter, Space and the rest are the keys' business, not text.
        return 0;
    case WM_KILLFOCUS:
        // The key-up will go to whichever window has the focus next, so the press is cancelled
        // here without a click.
        if (state->spaceDown)
        {
            state->spaceDown = false;
            SetPressed(hwnd, *state, false);
        }
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_SETTEXT:
    {
        // The default handling stores the new text, so it has to run before the repaint is
        // requested.
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, 0);
        return result;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased: both ways of painting fill the whole client area
        // themselves, and erasing first would only add flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_PRINTCLIENT:
        // Framework widgets that paint their parent first draw the control
        // over it this way.
        Draw(hwnd, reinterpret_cast<HDC>(wParam), *state);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterButtonClass()
{
    RegisterControlClass(WC_BUTTON, &ButtonProcedure, 0);
}
} // namespace wl::detail

/*
 * Runs a drop-down list field as a window procedure with one ComboState per window. A press on the
 * field opens the popup through OpenComboList, and the popup answers with a pick or cancel message
 * that ends in Pick or CancelList. Keyboard focus stays on the field, so WM_KEYDOWN steers the
 * open list or, with no list, changes the selection through Step. The parent may destroy the
 * control while it handles a notification, so the state must not be touched afterwards unless it
 * is looked up again.
 */
#include "windowing/controls/ComboListPopup.h"
#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

// "ComboBox" as a drop-down list: a field showing the selection and an owned
// list popup.
namespace wl::detail
{
namespace
{
// The selected index must be -1 or valid for items, because Draw checks only its sign before
// indexing.
struct ComboState
{
    HFONT font = nullptr;
    std::vector<std::string> items;
    int selected = -1;
    // The open popup, or null while closed; key, wheel, click and focus handling branch on it.
    HWND list = nullptr;
};

using Combos = ControlStates<ComboState>;

// The handle is cleared before DestroyWindow, so messages handled during the destruction already
// see a closed list, and a second call does nothing.
void CloseList(ComboState& state)
{
    const HWND list = state.list;
    state.list = nullptr;
    if (list != nullptr)
    {
        DestroyWindow(list);
    }
}

// The parent may destroy the combo box in either notification.
void Pick(HWND hwnd, ComboState& state, int index)
{
    // The popup goes first, so the parent is notified with the list closed and the new selection
    // already readable through CB_GETCURSEL.
    CloseList(state);
    // Compared before the assignment below: picking row 2 while 2 is selected sends CBN_SELENDOK
    // but no CBN_SELCHANGE.
    const bool changed = index != state.selected;
    state.selected = index;
    InvalidateRect(hwnd, nullptr, 0);
    NotifyParent(hwnd, CBN_SELENDOK);
    if (changed && IsWindow(hwnd))
    {
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
}

// Leaves the selection alone: a highlight moved in the popup lives in the popup's own state and is
// lost with it.
void CancelList(HWND hwnd, ComboState& state)
{
    CloseList(state);
    InvalidateRect(hwnd, nullptr, 0);
    NotifyParent(hwnd, CBN_SELENDCANCEL);
}

// Moves the selection while the list is closed and clamps it to the items. With 5 items and
// selection 3, a step of 5 gives min(8, 4) = 4; from -1, a step of -1 gives max(0, -2) = 0. If
// nothing moves, the parent is not notified.
void Step(HWND hwnd, ComboState& state, int step)
{
    if (state.items.empty())
    {
        return;
    }
    const int next = std::max(0, std::min(state.selected + step, static_cast<int>(state.items.size()) - 1));
    if (next != state.selected)
    {
        state.selected = next;
        InvalidateRect(hwnd, nullptr, 0);
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
}

void Draw(HWND hwnd, HDC hdc, const ComboState& state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    FillColour(hdc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    FrameRectangle(hdc, client, GetSysColor(COLOR_WINDOWFRAME));
    // The arrow area is as wide as the field is high, but at most half its width: a 200 by 24
    // field gives 24, so the text ends at x = 176.
    const int button = std::min<int>(client.bottom, client.right / 2);
    RECT text{client.left + 3, client.top + 2, client.right - button, client.bottom - 2};
    if (GetFocus() == hwnd && state.list == nullptr)
    {
        FillColour(hdc, text, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    else
    {
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    if (state.selected >= 0)
    {
        const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
        SetBkMode(hdc, TRANSPARENT);
        const std::string& label = state.items[static_cast<std::size_t>(state.selected)];
        text.left += 2;
        DrawText(hdc, label.c_str(), static_cast<int>(label.size()), &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(hdc, previous);
    }
    // The drop arrow: a small downward triangle.
    const int centreX = client.right - button / 2;
    const int centreY = client.bottom / 2;
    // With button 24, half is 4: the rows shrink from 8 pixels wide to 2, losing one pixel on both
    // sides per row.
    const int half = std::max(button / 5, 2);
    const COLORREF arrow = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    for (int dy = 0; dy < half; ++dy)
    {
        FillColour(hdc,
                   RECT{centreX - half + dy, centreY - half / 2 + dy, centreX + half - dy,
                        centreY - half / 2 + dy + 1},
                   arrow);
    }
}

void Paint(HWND hwnd, const ComboState& state)
{
    PAINTSTRUCT paint;
    if (const HDC hdc = BeginPaint(hwnd, &paint); hdc != nullptr)
    {
        Draw(hwnd, hdc, state);
        EndPaint(hwnd, &paint);
    }
}

LRESULT ComboProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState* const state = message == WM_NCCREATE ? &Combos::Create(hwnd) : Combos::Find(hwnd);
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_NCCREATE:
        // Scroll bar styles belong to the list, not to the field's frame.
        SetWindowLongPtr(hwnd, GWL_STYLE,
                         GetWindowLongPtr(hwnd, GWL_STYLE) & ~LONG_PTR{WS_VSCROLL | WS_HSCROLL});
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
    {
        // Taken out of the map first, so messages sent to this window while the popup is destroyed
        // find no state; gone keeps the object alive for CloseList.
        const std::unique_ptr<ComboState> gone = Combos::Remove(hwnd);
        CloseList(*gone);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_GETDLGCODE:
        // The open list takes Enter and Escape too.
        return state->list != nullptr ? DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS
                                      : DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
        {
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ControlFont(state->font));
    case CB_ADDSTRING:
        try
        {
            // A null pointer adds an empty string. If the allocation fails, the items stay as they
            // were.
            state->items.emplace_back(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        }
        catch (const std::bad_alloc&)
        {
            return CB_ERRSPACE;
        }
        return static_cast<LRESULT>(state->items.size()) - 1;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case CB_GETCURSEL:
        return state->selected;
    case CB_RESETCONTENT:
        // The popup works on a copy of the items, so it must close before they go; otherwise a
        // later pick could index an empty vector.
        CloseList(*state);
        state->items.clear();
        state->selected = -1;
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case CB_SETCURSEL:
    {
        // Narrowing to 32 bits restores the sign of a -1 passed as WPARAM. An index out of range
        // clears the selection and returns CB_ERR; the parent is not notified.
        const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(wParam));
        const bool valid = index >= 0 && index < static_cast<std::int64_t>(state->items.size());
        state->selected = valid ? static_cast<int>(index) : -1;
        InvalidateRect(hwnd, nullptr, 0);
        return valid ? state->selected : CB_ERR;
    }
    case CB_INITSTORAGE:
        try
        {
            state->items.reserve(state->items.size() + static_cast<std::size_t>(wParam));
        }
        catch (const std::bad_alloc&)
        {
            return CB_ERRSPACE;
        }
        return static_cast<LRESULT>(state->items.capacity());
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // SetFocus sends messages whose handlers may destroy this window, so the state is looked
        // up again instead of reusing the pointer from above.
        if (ComboState* const live = Combos::Find(hwnd))
        {
            if (live->list != nullptr)
            {
                CancelList(hwnd, *live);
            }
            else
            {
                live->list = OpenComboList(hwnd, live->items, live->selected, live->font);
                InvalidateRect(hwnd, nullptr, 0);
            }
        }
        return 0;
    case WM_COMBOLIST_PICK:
        // Only the current popup counts: a message from one already closed or replaced carries a
        // different handle and is dropped.
        if (state->list != nullptr && reinterpret_cast<HWND>(lParam) == state->list)
        {
            Pick(hwnd, *state, static_cast<int>(wParam));
        }
        return 0;
    case WM_COMBOLIST_CANCEL:
        if (state->list != nullptr && reinterpret_cast<HWND>(lParam) == state->list)
        {
            CancelList(hwnd, *state);
        }
        return 0;
    case WM_KEYDOWN:
        if (state->list != nullptr)
        {
            switch (wParam)
            {
            case VK_ESCAPE:
                CancelList(hwnd, *state);
                break;
            case VK_RETURN:
            {
                // -1 means no row is highlighted, and Enter then closes the list as a cancel.
                const int index = ComboListSelection(state->list);
                if (index >= 0)
                {
                    Pick(hwnd, *state, index);
                }
                else
                {
                    CancelList(hwnd, *state);
                }
                break;
            }
            case VK_UP:
            case VK_DOWN:
                MoveComboListSelection(state->list, wParam == VK_UP ? -1 : 1);
                break;
            default:
                break;
            }
            return 0;
        }
        switch (wParam)
        {
        case VK_UP:
        case VK_LEFT:
            Step(hwnd, *state, -1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            Step(hwnd, *state, 1);
            break;
        case VK_HOME:
            // From 3 this steps by -3 to 0; from -1 it steps by +1, also to 0.
            Step(hwnd, *state, -state->selected);
            break;
        case VK_END:
            // A step of the full item count reaches or passes the last item from any position, and
            // Step clamps it.
            Step(hwnd, *state, static_cast<int>(state->items.size()));
            break;
        default:
            break;
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (GetFocus() != hwnd)
        {
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        if (state->list != nullptr)
        {
            return SendMessage(state->list, message, wParam, lParam);
        }
        // Wheel up is positive, so one notch of +120 gives step -1, towards the first item.
        Step(hwnd, *state, -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_KILLFOCUS:
        if (state->list != nullptr)
        {
            CancelList(hwnd, *state);
        }
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_ERASEBKGND:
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

void RegisterComboBoxClass()
{
    RegisterControlClass(WC_COMBOBOX, &ComboProcedure, 0);
    RegisterComboListClass();
}
} // namespace wl::detail

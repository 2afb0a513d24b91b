/*
 * Shows the items in a popup window that holds its own copy of them and reports the outcome to the
 * combo box. OpenComboList creates the window, fills its ListState, sizes it, then shows it
 * without activation and captures the mouse. Keys therefore keep going to the combo box, which
 * steers the highlight through MoveComboListSelection. The popup does not close itself: it reports
 * a pick or a cancel and the combo box destroys it, so ListProcedure must not use its state after
 * sending one.
 */
#include "windowing/controls/ComboListPopup.h"

#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/PopupGrab.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <cstdint>

namespace wl::detail
{
namespace
{
constexpr const char* kListClass = "#ComboList";

struct ListState
{
    HWND combo = nullptr;
    std::vector<std::string> items;
    HFONT font = nullptr;
    int selected = -1;
    // Index of the first row shown; Scroll keeps it between 0 and the item count less the visible
    // rows.
    int top = 0;
    // Starts at 1 because RowAt divides by it.
    int rowHeight = 1;
    // The display's pointer is ours while the list is open.
    bool grabbed = false;
};

using Lists = ControlStates<ListState>;

int VisibleRows(const ListState& state)
{
    return std::min(static_cast<int>(state.items.size()), kComboListMaxRows);
}

// Moves top just far enough to show the selected row, then clamps it. With 20 items, 12 visible
// rows, top 0 and selection 15, top becomes 15 - 12 + 1 = 4, within the limit of 8.
void Scroll(HWND hwnd, ListState& state)
{
    const int visible = VisibleRows(state);
    if (state.selected >= 0 && state.selected < state.top)
    {
        state.top = state.selected;
    }
    if (state.selected >= state.top + visible)
    {
        state.top = state.selected - visible + 1;
    }
    state.top = std::max(0, std::min(state.top, static_cast<int>(state.items.size()) - visible));
    InvalidateRect(hwnd, nullptr, 0);
}

// The row under the client point, or -1 outside the list.
int RowAt(HWND hwnd, const ListState& state, LPARAM lParam)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The captured mouse can be left of or above the window, so the 16-bit halves are read as
    // signed.
    const int x = static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam)));
    const int y = static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam)));
    if (x < client.left || x >= client.right || y < client.top + 1 || y >= client.bottom - 1)
    {
        return -1;
    }
    // The first pixel line is the frame. With rowHeight 20, top 4 and y 45 this gives 4 + 44 / 20
    // = 6. An empty list is still one row high, so the count is checked as well.
    const int row = state.top + (y - 1) / state.rowHeight;
    return row < static_cast<int>(state.items.size()) ? row : -1;
}

void Paint(HWND hwnd, const ListState& state)
{
    PAINTSTRUCT paint;
    const HDC hdc = BeginPaint(hwnd, &paint);
    if (hdc == nullptr)
    {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    FillColour(hdc, client, GetSysColor(COLOR_WINDOW));
    FrameRectangle(hdc, client, GetSysColor(COLOR_WINDOWFRAME));
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
    SetBkMode(hdc, TRANSPARENT);
    for (int i = 0; i < VisibleRows(state); ++i)
    {
        const int index = state.top + i;
        RECT row{1, 1 + i * state.rowHeight, client.right - 1, 1 + (i + 1) * state.rowHeight};
        const bool selected = index == state.selected;
        if (selected)
        {
            FillColour(hdc, row, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        row.left += 3;
        const std::string& text = state.items[static_cast<std::size_t>(index)];
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &row,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT ListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListState* const state = Lists::Find(hwnd);
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_NCDESTROY:
        if (state->grabbed)
        {
            ReleasePopupGrab();
        }
        Lists::Remove(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE:
    {
        const int row = RowAt(hwnd, *state, lParam);
        if (row >= 0 && row != state->selected)
        {
            state->selected = row;
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (RowAt(hwnd, *state, lParam) < 0)
        {
            SendMessage(state->combo, WM_COMBOLIST_CANCEL, 0, reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    case WM_LBUTTONUP:
    {
        // A release still over the field, after the press that opened the list, is outside the
        // rows and ignored; dragging from the field onto a row and releasing there picks it.
        const int row = RowAt(hwnd, *state, lParam);
        if (row >= 0)
        {
            SendMessage(state->combo, WM_COMBOLIST_PICK, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        state->top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        Scroll(hwnd, *state);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the list closes.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
        {
            // Posted rather than sent, so the list is not destroyed while the capture change is
            // still being handled; lParam lets the combo box drop the message if the list has
            // closed meanwhile.
            PostMessage(state->combo, WM_COMBOLIST_CANCEL, 0, reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

// Text height plus 4 pixels of space: a font 16 high gives rows of 20.
int ComboListRowHeight(HWND list, HFONT font)
{
    const HDC hdc = GetDC(list);
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(font)));
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    SelectObject(hdc, previous);
    ReleaseDC(list, hdc);
    return metrics.tmHeight + 4;
}

HWND OpenComboList(HWND combo, const std::vector<std::string>& items, int selected, HFONT font)
{
    RegisterComboListClass();
    RECT field;
    GetWindowRect(combo, &field);
    HWND root = combo;
    // Climbs to the first window that is not a child, or has no parent, and makes it the popup's
    // owner.
    while ((GetWindowLongPtr(root, GWL_STYLE) & WS_CHILD) != 0 && GetParent(root) != nullptr)
    {
        root = GetParent(root);
    }
    // The height of 1 is provisional, as the row height is measured with a DC of this window. The
    // state is created only afterwards, so messages during creation go to DefWindowProc.
    const HWND list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kListClass, "",
                                     WS_POPUP, field.left, field.bottom, field.right - field.left, 1, root,
                                     nullptr, nullptr, nullptr);
    if (list == nullptr)
    {
        return nullptr;
    }
    ListState& state = Lists::Create(list);
    state.combo = combo;
    state.items = items;
    state.font = font;
    state.selected = selected;
    state.rowHeight = ComboListRowHeight(list, font);
    Scroll(list, state);
    // At least one row, plus the two frame lines: 5 rows of 20 give 102.
    const int height = std::max(VisibleRows(state), 1) * state.rowHeight + 2;
    SetWindowPos(list, HWND_TOPMOST, field.left, field.bottom, field.right - field.left, height,
                 SWP_NOACTIVATE);
    ShowWindow(list, SW_SHOWNA);
    SetCapture(list);
    // Showing and capturing can send messages that end in the list's destruction, so the state is
    // looked up again. The result is kept for WM_NCDESTROY, which releases only a grab that was
    // obtained.
    if (ListState* const open = Lists::Find(list))
    {
        open->grabbed = GrabForPopup(list);
    }
    return list;
}

// The result is clamped to the items, so from -1 a step either way highlights row 0.
int MoveComboListSelection(HWND list, int step)
{
    ListState* const state = Lists::Find(list);
    if (state == nullptr || state->items.empty())
    {
        return -1;
    }
    state->selected =
        std::max(0, std::min(state->selected + step, static_cast<int>(state->items.size()) - 1));
    Scroll(list, *state);
    return state->selected;
}

int ComboListSelection(HWND list)
{
    const ListState* const state = Lists::Find(list);
    return state != nullptr ? state->selected : -1;
}

void RegisterComboListClass()
{
    RegisterControlClass(kListClass, &ListProcedure, CS_WL_DROPDOWN);
}
} // namespace wl::detail

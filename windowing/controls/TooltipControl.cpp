/*
 * Shows a small popup with a tool's text once the pointer has rested on that tool. Relayed mouse
 * messages drive it: Relay finds the tool, records it as current and starts the show timer, whose
 * WM_TIMER calls Show. Show measures, places and displays the popup, then starts the hide timer.
 * Leaving the tool, a button press or deactivation cancels this. The per-window TooltipState lives
 * from WM_NCCREATE to WM_NCDESTROY and is shared by all these steps.
 */
#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/Timers.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <string>
#include <vector>

// "tooltips_class32": a popup that shows the text of the tool under the
// pointer after a rest, fed by the mouse messages its owner relays.
namespace wl::detail
{
namespace
{
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr UINT kRestMs = 500;
constexpr UINT kShownMs = 5000;
constexpr int kTooltipMargin = 3;
constexpr int kBelowPointer = 20;

struct Tool
{
    UINT flags = 0;
    HWND hwnd = nullptr;
    // Holds a window handle when flags has TTF_IDISHWND. Together with hwnd it identifies the tool
    // for text updates.
    UINT_PTR id = 0;
    // In client coordinates of hwnd. With TTF_IDISHWND it is ignored and the window's whole client
    // area counts.
    RECT rect;
    std::string text;
};

struct TooltipState
{
    HFONT font = nullptr;
    // Tools are only appended, never removed or reordered, so current stays a valid index.
    std::vector<Tool> tools;
    bool active = true;
    // Zero or less means no wrapping at a set width.
    int maxWidth = -1;
    // The tool under the pointer, or -1.
    int current = -1;
    // True only while current names a tool: Show refuses to run without one, and Disarm hides the
    // popup before it clears current.
    bool shown = false;
};

using Tooltips = ControlStates<TooltipState>;

// The tool under the pointer, or -1.
int ToolAt(const TooltipState& state, POINT screen)
{
    // Where tools overlap, the one added first wins.
    for (std::size_t i = 0; i < state.tools.size(); ++i)
    {
        const Tool& tool = state.tools[i];
        const HWND window = (tool.flags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
        if (!IsWindow(window) || !IsWindowVisible(window))
        {
            continue;
        }
        // ScreenToClient changes the point in place, so each tool starts from a fresh copy of the
        // screen position.
        POINT client = screen;
        ScreenToClient(window, &client);
        RECT area = tool.rect;
        if ((tool.flags & TTF_IDISHWND) != 0)
        {
            GetClientRect(window, &area);
        }
        if (client.x >= area.left && client.x < area.right && client.y >= area.top && client.y < area.bottom)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Hide(HWND hwnd, TooltipState& state)
{
    // Leaves current as it is. A later move over the same tool therefore starts the rest period
    // again after a timeout or a click.
    KillTimer(hwnd, kHideTimer);
    if (state.shown)
    {
        state.shown = false;
        ShowWindow(hwnd, SW_HIDE);
    }
}

// Forgets the tool: nothing shows until the pointer rests on one again.
void Disarm(HWND hwnd, TooltipState& state)
{
    KillTimer(hwnd, kShowTimer);
    Hide(hwnd, state);
    state.current = -1;
}

UINT TextFormat(const TooltipState& state)
{
    // DT_NOPREFIX draws an ampersand as itself rather than as an underline mark. Measuring and
    // painting share these flags so that lines break alike in both.
    return DT_LEFT | DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : 0);
}

// Sizes the popup to the current tool's text, places it near the pointer and shows it without
// activating it. It runs when the rest timer fires and again when the text of the visible tool
// changes.
void Show(HWND hwnd, TooltipState& state)
{
    if (state.current < 0 || !state.active)
    {
        return;
    }
    const std::string& text = state.tools[static_cast<std::size_t>(state.current)].text;
    const HDC hdc = GetDC(hwnd);
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
    RECT bounds{0, 0, state.maxWidth > 0 ? state.maxWidth : 4096, 0};
    // DT_CALCRECT draws nothing and replaces bounds with the size the text needs.
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &bounds, TextFormat(state) | DT_CALCRECT);
    SelectObject(hdc, previous);
    ReleaseDC(hwnd, hdc);
    // Text of 100 by 16 gives a popup of 106 by 22. Paint insets by the same margin, which leaves
    // the text its measured size.
    const int width = bounds.right - bounds.left + 2 * kTooltipMargin;
    const int height = bounds.bottom - bounds.top + 2 * kTooltipMargin;
    POINT at;
    GetCursorPos(&at);
    // Lowers the popup so that it does not start under the pointer itself.
    at.y += kBelowPointer;
    MONITORINFO monitor;
    if (GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor) != 0)
    {
        const RECT& work = monitor.rcWork;
        // Pulls the popup back into the work area: with a right edge of 1920 and a width of 106, a
        // pointer at 1900 gives 1814. Taking the maximum last keeps the left edge visible when the
        // popup is wider than the area.
        at.x = std::max(work.left, std::min(at.x, work.right - width));
        at.y = std::max(work.top, std::min(at.y, work.bottom - height));
    }
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE);
    ShowWindow(hwnd, SW_SHOWNA);
    // A new text may need the same size as the old one, so the repaint is asked for explicitly.
    InvalidateRect(hwnd, nullptr, 0);
    state.shown = true;
    // Setting a running timer again restarts it, so a text update gives the popup another full
    // 5000 ms.
    SetTimer(hwnd, kHideTimer, kShownMs, nullptr);
}

void Relay(HWND hwnd, TooltipState& state, const MSG& relayed)
{
    if (!state.active)
    {
        return;
    }
    switch (relayed.message)
    {
    case WM_MOUSEMOVE:
    {
        // The records often carry no position: the pointer is where it is now.
        POINT pointer;
        GetCursorPos(&pointer);
        const int tool = ToolAt(state, pointer);
        if (tool != state.current)
        {
            // Clears the old tool's popup and timers at once; current is set afterwards because
            // Disarm resets it to -1.
            Disarm(hwnd, state);
            state.current = tool;
        }
        if (tool >= 0 && !state.shown)
        {
            // Each move restarts the wait, so the popup comes 500 ms after the last one: moves at
            // 0 and 300 ms show it at 800 ms.
            SetTimer(hwnd, kShowTimer, kRestMs, nullptr);
        }
        break;
    }
    case WM_MOUSELEAVE:
        Disarm(hwnd, state);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, state);
        break;
    default:
        break;
    }
}

Tool* FindTool(TooltipState& state, const TOOLINFO& info)
{
    for (Tool& tool : state.tools)
    {
        if (tool.hwnd == info.hwnd && tool.id == info.uId)
        {
            return &tool;
        }
    }
    return nullptr;
}

void Paint(HWND hwnd, const TooltipState& state)
{
    PAINTSTRUCT paint;
    const HDC hdc = BeginPaint(hwnd, &paint);
    if (hdc == nullptr)
    {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    FillColour(hdc, client, GetSysColor(COLOR_INFOBK));
    FrameRectangle(hdc, client, GetSysColor(COLOR_WINDOWFRAME));
    if (state.current >= 0)
    {
        const std::string& text = state.tools[static_cast<std::size_t>(state.current)].text;
        const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
        RECT area{kTooltipMargin, kTooltipMargin, client.right - kTooltipMargin,
                  client.bottom - kTooltipMargin};
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &area, TextFormat(state));
        SelectObject(hdc, previous);
    }
    EndPaint(hwnd, &paint);
}

LRESULT TooltipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Finds no state before WM_NCCREATE or after WM_NCDESTROY; such messages get the default
    // handling.
    TooltipState* const state = message == WM_NCCREATE ? &Tooltips::Create(hwnd) : Tooltips::Find(hwnd);
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_NCDESTROY:
        Tooltips::Remove(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ControlFont(state->font));
    case TTM_ADDTOOLW:
    {
        const auto* const info = reinterpret_cast<const TOOLINFO*>(lParam);
        if (info == nullptr)
        {
            return 0;
        }
        Tool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        // The text is copied, so the caller's buffer need not outlive the message. A null pointer
        // becomes an empty text.
        tool.text = info->lpszText != nullptr ? info->lpszText : "";
        state->tools.push_back(std::move(tool));
        return 1;
    }
    case TTM_UPDATETIPTEXTW:
    {
        const auto* const info = reinterpret_cast<const TOOLINFO*>(lParam);
        Tool* const tool = info != nullptr ? FindTool(*state, *info) : nullptr;
        if (tool != nullptr)
        {
            tool->text = info->lpszText != nullptr ? info->lpszText : "";
            // shown is tested first because current may be -1 while the popup is hidden, which
            // would index outside tools.
            if (state->shown && &state->tools[static_cast<std::size_t>(state->current)] == tool)
            {
                Show(hwnd, *state);
            }
        }
        return 0;
    }
    case TTM_RELAYEVENT:
        if (lParam != 0)
        {
            Relay(hwnd, *state, *reinterpret_cast<const MSG*>(lParam));
        }
        return 0;
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active)
        {
            // Also forgets the tool, so after reactivation nothing appears until another mouse
            // move is relayed.
            Disarm(hwnd, *state);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH:
    {
        const int previous = state->maxWidth;
        // Takes the low 32 bits as signed, so that -1 arrives as -1 and turns wrapping off.
        state->maxWidth = static_cast<int>(static_cast<std::int32_t>(lParam));
        return previous;
    }
    case WM_TIMER:
        if (wParam == kShowTimer)
        {
            // Window timers repeat until killed; this makes the rest timer fire once.
            KillTimer(hwnd, kShowTimer);
            Show(hwnd, *state);
        }
        else if (wParam == kHideTimer)
        {
            Hide(hwnd, *state);
        }
        return 0;
    case WM_NCHITTEST:
        if (state->current >= 0 &&
            (state->tools[static_cast<std::size_t>(state->current)].flags & TTF_TRANSPARENT) != 0)
        {
            // Lets mouse input pass to the window below, so the popup does not get in the way of
            // its own tool.
            return HTTRANSPARENT;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so no separate erase is needed.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterTooltipClass()
{
    RegisterControlClass(TOOLTIPS_CLASS, &TooltipProcedure, CS_WL_TOOLTIP);
}
} // namespace wl::detail

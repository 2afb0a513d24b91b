/*
 * Draws a row of tabs above a framed page area and turns clicks and arrow keys into selection
 * changes. The per-window TabState is made at WM_NCCREATE and removed at WM_NCDESTROY; in between,
 * messages edit it and invalidate the window. Painting and hit testing both take tab positions
 * from TabRects, so a click lands on the tab that was drawn there. User input goes through Choose,
 * which asks and tells the parent, while TCM_SETCURSEL changes the selection without notifying.
 */
#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/controls/ImageList.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Messages.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// "SysTabControl32": one row of tabs over the page area; the pages are the
// parent's windows.
namespace wl::detail
{
namespace
{
// The tab row at 96 DPI; pages sit below it.
constexpr int kRowHeight = 21;
// Space at 96 DPI on both the left and the right of a tab's content.
constexpr int kPadding = 6;

struct Tab
{
    std::string text;
    // A negative index means the tab has no image, so no width is set aside for one.
    int image = -1;
};

struct TabState
{
    HFONT font = nullptr;
    std::vector<Tab> tabs;
    // An index into tabs, or -1 exactly when there are no tabs. Insertion, deletion and both ways
    // of selecting keep this true.
    int selected = -1;
    // Held but not destroyed here; TCM_SETIMAGELIST hands the old list back to the caller.
    HIMAGELIST images = nullptr;
};

using Tabs = ControlStates<TabState>;

int TabScaled(HWND hwnd, int logical)
{
    // Adding 48, half of 96, rounds non-negative sizes to the nearest pixel: 21 at 144 DPI gives
    // (3024 + 48) / 96 = 32, where plain division would give 31.
    return static_cast<int>((logical * static_cast<int>(GetDpiForWindow(hwnd)) + 48) / 96);
}

// The tab rectangles along the row, in client coordinates.
std::vector<RECT> TabRects(HWND hwnd, const TabState& state)
{
    std::vector<RECT> rects;
    const HDC hdc = GetDC(hwnd);
    // Text must be measured in the font Paint draws with, or the widths would not fit the drawn
    // text.
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
    const SIZE image = ListImageSize(state.images);
    int x = 0;
    for (const Tab& tab : state.tabs)
    {
        SIZE text;
        GetTextExtentPoint32(hdc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text);
        // At 96 DPI, text 40 wide with a 16 pixel image takes 40 + 2 * 6 + 16 + 3 = 71 pixels.
        int width = text.cx + 2 * TabScaled(hwnd, kPadding);
        if (tab.image >= 0 && image.cx > 0)
        {
            width += image.cx + TabScaled(hwnd, 3);
        }
        // A right edge equals the next tab's left edge. Hit testing leaves out the right edge, so
        // a point on the boundary belongs to one tab.
        rects.push_back(RECT{x, 0, x + width, TabScaled(hwnd, kRowHeight)});
        x += width;
    }
    SelectObject(hdc, previous);
    ReleaseDC(hwnd, hdc);
    return rects;
}

// A user's change: the parent may veto it at TCN_SELCHANGING, and may destroy
// the control in either notification.
void Choose(HWND hwnd, TabState& state, int index)
{
    // Choosing the selected tab again sends no notification. The range check also stops arrow keys
    // at the ends: Left on tab 0 asks for -1 and is ignored.
    if (index < 0 || index >= static_cast<int>(state.tabs.size()) || index == state.selected)
    {
        return;
    }
    // A nonzero answer keeps the old selection. The IsWindow test must come before state is used
    // again, because the state goes away with the window.
    if (NotifyParentNm(hwnd, TCN_SELCHANGING) != 0 || !IsWindow(hwnd))
    {
        return;
    }
    // Stored before TCN_SELCHANGE, so a parent that asks for TCM_GETCURSEL in its handler gets the
    // new tab.
    state.selected = index;
    InvalidateRect(hwnd, nullptr, 0);
    // Must stay the last step: state may be gone when this returns.
    NotifyParentNm(hwnd, TCN_SELCHANGE);
}

void Paint(HWND hwnd, const TabState& state)
{
    PAINTSTRUCT paint;
    const HDC hdc = BeginPaint(hwnd, &paint);
    if (hdc == nullptr)
    {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    FillColour(hdc, client, GetSysColor(COLOR_BTNFACE));
    const int row = TabScaled(hwnd, kRowHeight);
    // The page frame starts one pixel inside the tab row, so that its top line is shared with the
    // bottom of the tabs. With a row of 21 it starts at y = 20.
    const RECT page{client.left, row - 1, client.right, client.bottom};
    FrameRectangle(hdc, page, GetSysColor(COLOR_BTNSHADOW));
    const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(state.font)));
    SetBkMode(hdc, TRANSPARENT);
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    const std::vector<RECT> rects = TabRects(hwnd, state);
    const SIZE image = ListImageSize(state.images);
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
        const bool selected = static_cast<int>(i) == state.selected;
        RECT rect = rects[i];
        if (!selected)
        {
            // Unselected tabs start lower, which makes the selected one stand taller.
            rect.top += TabScaled(hwnd, 2);
        }
        FillColour(hdc, RECT{rect.left, rect.top, rect.right, row},
                   GetSysColor(selected ? COLOR_WINDOW : COLOR_BTNFACE));
        FrameRectangle(hdc, RECT{rect.left, rect.top, rect.right, row + (selected ? 1 : 0)},
                       GetSysColor(COLOR_BTNSHADOW));
        if (selected)
        {
            // Paints over the page frame's top line between the tab's side borders, so the
            // selected tab opens into the page. It has to follow both frames, or they would draw
            // the line again.
            FillColour(hdc, RECT{rect.left + 1, row - 1, rect.right - 1, row}, GetSysColor(COLOR_WINDOW));
        }
        rect.left += TabScaled(hwnd, kPadding);
        const Tab& tab = state.tabs[i];
        // The text moves right only when the image was really drawn. The image is centred between
        // the tab's top and the row's end: for a 16 pixel image in a selected tab, (0 + 21 - 16) /
        // 2 = 2.
        if (tab.image >= 0 &&
            DrawListImage(state.images, tab.image, hdc, rect.left, (rect.top + row - image.cy) / 2))
        {
            rect.left += image.cx + TabScaled(hwnd, 3);
        }
        rect.bottom = row;
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawText(hdc, tab.text.c_str(), static_cast<int>(tab.text.size()), &rect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT TabProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    TabState* const state = message == WM_NCCREATE ? &Tabs::Create(hwnd) : Tabs::Find(hwnd);
    if (state == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_NCDESTROY:
        // state dangles from here on, so the case returns without touching it.
        Tabs::Remove(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys for its own navigation, so they reach
        // WM_KEYDOWN below.
        return DLGC_WANTARROWS;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
        {
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ControlFont(state->font));
    case TCM_INSERTITEMW:
    {
        const auto* const item = reinterpret_cast<const TCITEM*>(lParam);
        if (item == nullptr)
        {
            return -1;
        }
        Tab tab;
        if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr)
        {
            tab.text = item->pszText;
        }
        if ((item->mask & TCIF_IMAGE) != 0)
        {
            tab.image = item->iImage;
        }
        // The comparison is unsigned, so a position past the end appends: with 3 tabs, 10 becomes
        // 3, and so does a -1 cast to WPARAM.
        const auto index =
            static_cast<int>(std::min<WPARAM>(wParam, static_cast<WPARAM>(state->tabs.size())));
        state->tabs.insert(state->tabs.begin() + index, std::move(tab));
        if (state->selected < 0)
        {
            // The first tab becomes the selection without any notification to the parent.
            state->selected = 0;
        }
        else if (index <= state->selected)
        {
            // Keeps the same tab selected as it shifts right: with tab 1 selected, an insertion at
            // 0 makes it 2.
            ++state->selected;
        }
        InvalidateRect(hwnd, nullptr, 0);
        return index;
    }
    case TCM_DELETEALLITEMS:
        state->tabs.clear();
        state->selected = -1;
        InvalidateRect(hwnd, nullptr, 0);
        return 1;
    case TCM_GETCURSEL:
        return state->selected;
    case TCM_SETCURSEL:
    {
        const int previous = state->selected;
        // Reads the low 32 bits as signed, so that -1 is seen as negative. An index out of range
        // answers -1 and leaves the selection alone.
        const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(wParam));
        if (index < 0 || index >= static_cast<std::int64_t>(state->tabs.size()))
        {
            return -1;
        }
        state->selected = static_cast<int>(index);
        InvalidateRect(hwnd, nullptr, 0);
        return previous;
    }
    case TCM_SETIMAGELIST:
    {
        const HIMAGELIST previous = state->images;
        state->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, 0);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        // The sign must survive the cast, since client coordinates can be negative: 0xFFFF is -1,
        // not 65535.
        const int x = static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam)));
        const int y = static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam)));
        const std::vector<RECT> rects = TabRects(hwnd, *state);
        SetFocus(hwnd);
        // The focus change can run handlers that destroy this control, so the state is looked up
        // again instead of reusing the earlier pointer.
        TabState* const live = Tabs::Find(hwnd);
        for (std::size_t i = 0; live != nullptr && i < rects.size(); ++i)
        {
            if (x >= rects[i].left && x < rects[i].right && y >= rects[i].top && y < rects[i].bottom)
            {
                Choose(hwnd, *live, static_cast<int>(i));
                break;
            }
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT)
        {
            // With no tabs selected is -1, and Right asks for 0, which Choose rejects as out of
            // range.
            Choose(hwnd, *state, state->selected + (wParam == VK_LEFT ? -1 : 1));
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing is done. Paint fills the whole client area itself, so a separate
        // erase would only add flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterTabClass()
{
    RegisterControlClass(WC_TABCONTROL, &TabProcedure, 0);
}
} // namespace wl::detail

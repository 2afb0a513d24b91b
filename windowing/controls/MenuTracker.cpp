#include "windowing/controls/MenuTracker.h"

#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/controls/Menu.h"
#include "windowing/controls/MenuRecord.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/PopupGrab.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/Timers.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Utf8.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"
#include "windowing/gdi/TextDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

namespace wl::detail
{
namespace
{
constexpr const char* kPopupClass = "#MenuPopup";
constexpr UINT_PTR kSubmenuTimer = 1;
constexpr UINT kSubmenuDelayMs = 400;

// An item's text split for drawing: the label without mnemonic marks, the
// mnemonic's byte range in it, and the shortcut text.
struct ItemText
{
    std::string label;
    std::size_t mnemonic = std::string::npos;
    std::size_t mnemonicLength = 0;
    std::string shortcut;
};

ItemText SplitText(const std::string& text)
{
    ItemText split;
    const std::size_t tab = text.find('\t');
    const std::string label = text.substr(0, tab);
    if (tab != std::string::npos)
    {
        split.shortcut = text.substr(tab + 1);
    }
    for (std::size_t i = 0; i < label.size(); ++i)
    {
        if (label[i] == '&' && i + 1 < label.size())
        {
            ++i;
            if (label[i] != '&' && split.mnemonic == std::string::npos)
            {
                split.mnemonic = split.label.size();
                std::size_t end = i + 1;
                while (end < label.size() && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80)
                {
                    ++end;
                }
                split.mnemonicLength = end - i;
            }
        }
        else if (label[i] == '&')
        {
            continue;
        }
        split.label += label[i];
    }
    return split;
}

char32_t Folded(char32_t character)
{
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(character)));
}

char32_t MnemonicOf(const std::string& text)
{
    const ItemText split = SplitText(text);
    if (split.mnemonic == std::string::npos)
    {
        return 0;
    }
    const std::u32string decoded = DecodeUtf8(split.label.substr(split.mnemonic, split.mnemonicLength));
    return decoded.empty() ? 0 : Folded(decoded.front());
}

bool Selectable(const MenuItem& item)
{
    return (item.type & MFT_SEPARATOR) == 0 && (item.state & MFS_GRAYED) == 0;
}

int Scaled(UINT dpi, int logical)
{
    return static_cast<int>((logical * static_cast<int>(dpi) + 48) / 96);
}

HWND RootOf(HWND hwnd)
{
    while (hwnd != nullptr && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0)
    {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

struct Level
{
    HMENU menu = nullptr;
    std::shared_ptr<const MenuRecord> record;
    HWND window = nullptr;
    int selected = -1;
    // Row rectangles in the popup's client coordinates.
    std::vector<RECT> rows;
};

class Tracker;
thread_local Tracker* t_current = nullptr;

class Tracker
{
public:
    Tracker(UINT flags, HWND owner) : m_flags(flags), m_owner(owner) {}

    ~Tracker()
    {
        m_closing = true;
        CloseAbove(0);
    }
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    bool Open(HMENU menu, POINT at)
    {
        if (!OpenLevel(menu, at, nullptr))
        {
            return false;
        }
        SetCapture(m_levels.front().window);
        m_grabbed = GrabForPopup(m_levels.front().window);
        return true;
    }

    void Run()
    {
        ThreadContext& thread = CurrentThread();
        ServicedScope serviced(thread);
        MSG message;
        while (!m_done)
        {
            if (!IsWindow(m_owner))
            {
                Cancel();
                break;
            }
            if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            {
                WaitMessage();
                continue;
            }
            if (message.message == WM_QUIT)
            {
                PostQuitMessage(static_cast<int>(message.wParam));
                Cancel();
                break;
            }
            if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
            {
                TranslateMessage(&message);
                OnKey(message);
                continue;
            }
            DispatchMessage(&message);
        }
        m_closing = true;
        if (m_grabbed)
        {
            ReleasePopupGrab();
        }
        if (GetCapture() == (m_levels.empty() ? nullptr : m_levels.front().window))
        {
            ReleaseCapture();
        }
        CloseAbove(0);
    }

    // The choice, when there was one and the owner is still there.
    bool Chosen() const { return m_chosen && IsWindow(m_owner); }
    HMENU ChosenMenu() const { return m_chosenMenu; }
    int ChosenPosition() const { return m_chosenPosition; }
    UINT ChosenId() const { return m_chosenId; }

    bool Owns(HWND popup) const
    {
        return std::any_of(m_levels.begin(), m_levels.end(),
                           [&](const Level& level) { return level.window == popup; });
    }

    void OnMouse(HWND popup, UINT message, LPARAM lParam)
    {
        POINT screen{static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam))),
                     static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam)))};
        ClientToScreen(popup, &screen);
        int row = -1;
        const int depth = LevelAt(screen, row);
        const bool right = (m_flags & TPM_RIGHTBUTTON) != 0;
        switch (message)
        {
        case WM_MOUSEMOVE:
            if (depth >= 0 && row >= 0)
            {
                Hover(static_cast<std::size_t>(depth), row);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (depth < 0)
            {
                Cancel();
            }
            else if (row >= 0 && (message == WM_LBUTTONDOWN || right))
            {
                Hover(static_cast<std::size_t>(depth), row);
                OpenSelected(false);
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (depth >= 0 && row >= 0 && (message == WM_LBUTTONUP || right))
            {
                Activate(static_cast<std::size_t>(depth), row);
            }
            break;
        default:
            break;
        }
    }

    void OnTimer(HWND popup)
    {
        KillTimer(popup, kSubmenuTimer);
        for (std::size_t depth = 0; depth < m_levels.size(); ++depth)
        {
            if (m_levels[depth].window == popup)
            {
                CloseAbove(depth + 1);
                OpenSelected(false);
                return;
            }
        }
    }

    void OnCaptureLost()
    {
        if (!m_closing)
        {
            Cancel();
        }
    }

    void OnPopupDestroyed(HWND popup)
    {
        for (Level& level : m_levels)
        {
            if (level.window == popup)
            {
                level.window = nullptr;
                if (!m_closing)
                {
                    Cancel();
                }
            }
        }
    }

    void Paint(HWND popup)
    {
        PAINTSTRUCT paint;
        const HDC hdc = BeginPaint(popup, &paint);
        if (hdc == nullptr)
        {
            return;
        }
        for (const Level& level : m_levels)
        {
            if (level.window == popup)
            {
                PaintLevel(level, hdc);
            }
        }
        EndPaint(popup, &paint);
    }

private:
    bool OpenLevel(HMENU menu, POINT at, const RECT* besideRow)
    {
        Level level;
        level.menu = menu;
        level.record = SnapshotMenu(menu);
        if (level.record == nullptr || level.record->items.empty())
        {
            return false;
        }
        level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                                      WS_POPUP, at.x, at.y, 1, 1, RootOf(m_owner), nullptr, nullptr, nullptr);
        if (level.window == nullptr)
        {
            return false;
        }
        const SIZE size = Layout(level);
        const RECT work = WorkArea(at);
        POINT origin = at;
        if (besideRow != nullptr && origin.x + size.cx > work.right)
        {
            origin.x = besideRow->left - size.cx;
        }
        origin.x = std::max(work.left, std::min(origin.x, work.right - size.cx));
        origin.y = std::max(work.top, std::min(origin.y, work.bottom - size.cy));
        SetWindowPos(level.window, HWND_TOPMOST, origin.x, origin.y, size.cx, size.cy, SWP_NOACTIVATE);
        ShowWindow(level.window, SW_SHOWNA);
        m_levels.push_back(std::move(level));
        return true;
    }

    static RECT WorkArea(POINT at)
    {
        MONITORINFO info;
        if (GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info) == 0)
        {
            return RECT{-32768, -32768, 32767, 32767};
        }
        return info.rcWork;
    }

    static SIZE Layout(Level& level)
    {
        const UINT dpi = GetDpiForWindow(level.window);
        const HDC hdc = GetDC(level.window);
        const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(nullptr)));
        TEXTMETRIC metrics;
        GetTextMetrics(hdc, &metrics);
        const int rowHeight = metrics.tmHeight + Scaled(dpi, 8);
        int labels = 0;
        int shortcuts = 0;
        for (const MenuItem& item : level.record->items)
        {
            const ItemText text = SplitText(item.text);
            SIZE extent;
            GetTextExtentPoint32(hdc, text.label.c_str(), static_cast<int>(text.label.size()), &extent);
            labels = std::max(labels, static_cast<int>(extent.cx));
            GetTextExtentPoint32(hdc, text.shortcut.c_str(), static_cast<int>(text.shortcut.size()), &extent);
            shortcuts = std::max(shortcuts, static_cast<int>(extent.cx));
        }
        SelectObject(hdc, previous);
        ReleaseDC(level.window, hdc);
        const int width =
            Scaled(dpi, 24) + labels + (shortcuts > 0 ? Scaled(dpi, 24) + shortcuts : 0) + Scaled(dpi, 24);
        int y = 1;
        for (const MenuItem& item : level.record->items)
        {
            const int height = (item.type & MFT_SEPARATOR) != 0 ? Scaled(dpi, 7) : rowHeight;
            level.rows.push_back(RECT{1, y, width - 1, y + height});
            y += height;
        }
        return SIZE{width, y + 1};
    }

    void PaintLevel(const Level& level, HDC hdc)
    {
        const UINT dpi = GetDpiForWindow(level.window);
        RECT client;
        GetClientRect(level.window, &client);
        FillColour(hdc, client, GetSysColor(COLOR_WINDOW));
        FrameRectangle(hdc, client, GetSysColor(COLOR_BTNSHADOW));
        const HGDIOBJ previous = SelectObject(hdc, ToObject(ControlFont(nullptr)));
        SetBkMode(hdc, TRANSPARENT);
        TEXTMETRIC metrics;
        GetTextMetrics(hdc, &metrics);
        for (std::size_t i = 0; i < level.rows.size(); ++i)
        {
            const MenuItem& item = level.record->items[i];
            const RECT& row = level.rows[i];
            if ((item.type & MFT_SEPARATOR) != 0)
            {
                const int middle = (row.top + row.bottom) / 2;
                FillColour(hdc,
                           RECT{row.left + Scaled(dpi, 4), middle, row.right - Scaled(dpi, 4), middle + 1},
                           GetSysColor(COLOR_BTNSHADOW));
                continue;
            }
            const bool selected = static_cast<int>(i) == level.selected;
            const bool grayed = (item.state & MFS_GRAYED) != 0;
            if (selected)
            {
                FillColour(hdc, row, GetSysColor(COLOR_HIGHLIGHT));
            }
            const COLORREF ink = GetSysColor(grayed     ? COLOR_GRAYTEXT
                                             : selected ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT);
            SetTextColor(hdc, ink);
            const int middle = (row.top + row.bottom) / 2;
            if ((item.state & MFS_CHECKED) != 0)
            {
                const int half = Scaled(dpi, 3);
                const int centre = row.left + Scaled(dpi, 11);
                FillColour(hdc, RECT{centre - half, middle - half, centre + half, middle + half}, ink);
            }
            const ItemText text = SplitText(item.text);
            const int left = row.left + Scaled(dpi, 23);
            const int top = middle - metrics.tmHeight / 2;
            TextOut(hdc, left, top, text.label.c_str(), static_cast<int>(text.label.size()));
            if (text.mnemonic != std::string::npos)
            {
                SIZE before;
                SIZE through;
                GetTextExtentPoint32(hdc, text.label.c_str(), static_cast<int>(text.mnemonic), &before);
                GetTextExtentPoint32(hdc, text.label.c_str(),
                                     static_cast<int>(text.mnemonic + text.mnemonicLength), &through);
                const int baseline = top + metrics.tmAscent + 1;
                FillColour(hdc, RECT{left + before.cx, baseline, left + through.cx, baseline + 1}, ink);
            }
            if (!text.shortcut.empty())
            {
                RECT shortcut{left, row.top, row.right - Scaled(dpi, 20), row.bottom};
                DrawText(hdc, text.shortcut.c_str(), static_cast<int>(text.shortcut.size()), &shortcut,
                         DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
            if (item.subMenu != nullptr)
            {
                // A small right-pointing triangle.
                const int tip = row.right - Scaled(dpi, 8);
                const int half = Scaled(dpi, 4);
                for (int dx = 0; dx < half; ++dx)
                {
                    FillColour(hdc,
                               RECT{tip - half + dx, middle - (half - dx), tip - half + dx + 1,
                                    middle + (half - dx)},
                               ink);
                }
            }
        }
        SelectObject(hdc, previous);
    }

    // The deepest level holding the screen point (and its row, -1 for none),
    // or -1.
    int LevelAt(POINT screen, int& row) const
    {
        for (std::size_t depth = m_levels.size(); depth-- > 0;)
        {
            const Level& level = m_levels[depth];
            POINT client = screen;
            ScreenToClient(level.window, &client);
            RECT bounds;
            GetClientRect(level.window, &bounds);
            if (client.x < bounds.left || client.x >= bounds.right || client.y < bounds.top ||
                client.y >= bounds.bottom)
            {
                continue;
            }
            row = -1;
            for (std::size_t i = 0; i < level.rows.size(); ++i)
            {
                const RECT& rect = level.rows[i];
                if (client.y >= rect.top && client.y < rect.bottom &&
                    (level.record->items[i].type & MFT_SEPARATOR) == 0)
                {
                    row = static_cast<int>(i);
                }
            }
            return static_cast<int>(depth);
        }
        return -1;
    }

    void Select(std::size_t depth, int row)
    {
        Level& level = m_levels[depth];
        if (level.selected != row)
        {
            level.selected = row;
            InvalidateRect(level.window, nullptr, 0);
        }
    }

    void Hover(std::size_t depth, int row)
    {
        if (m_levels[depth].selected == row && depth + 1 < m_levels.size())
        {
            return;
        }
        CloseAbove(depth + 1);
        Select(depth, row);
        if (m_levels[depth].record->items[static_cast<std::size_t>(row)].subMenu != nullptr)
        {
            SetTimer(m_levels[depth].window, kSubmenuTimer, kSubmenuDelayMs, nullptr);
        }
    }

    // Opens the submenu of the deepest level's selected item.
    void OpenSelected(bool selectFirst)
    {
        Level& level = m_levels.back();
        if (level.selected < 0)
        {
            return;
        }
        const MenuItem& item = level.record->items[static_cast<std::size_t>(level.selected)];
        if (item.subMenu == nullptr || (item.state & MFS_GRAYED) != 0)
        {
            return;
        }
        const RECT row = level.rows[static_cast<std::size_t>(level.selected)];
        POINT topRight{row.right, row.top};
        ClientToScreen(level.window, &topRight);
        RECT screenRow{topRight.x - (row.right - row.left), topRight.y, topRight.x, topRight.y};
        POINT at{topRight.x + 1, topRight.y - 1};
        if (OpenLevel(item.subMenu, at, &screenRow) && selectFirst)
        {
            Step(1);
        }
    }

    void Activate(std::size_t depth, int row)
    {
        const MenuItem& item = m_levels[depth].record->items[static_cast<std::size_t>(row)];
        if (!Selectable(item))
        {
            return;
        }
        if (item.subMenu != nullptr)
        {
            Select(depth, row);
            CloseAbove(depth + 1);
            OpenSelected(true);
            return;
        }
        m_chosen = true;
        m_chosenMenu = m_levels[depth].menu;
        m_chosenPosition = row;
        m_chosenId = item.id;
        m_done = true;
    }

    // Moves the deepest level's selection to the next selectable row.
    void Step(int direction)
    {
        Level& level = m_levels.back();
        const int count = static_cast<int>(level.rows.size());
        int row = level.selected;
        for (int tried = 0; tried < count; ++tried)
        {
            row = row < 0 ? (direction > 0 ? 0 : count - 1) : (row + direction + count) % count;
            if (Selectable(level.record->items[static_cast<std::size_t>(row)]))
            {
                Select(m_levels.size() - 1, row);
                return;
            }
        }
    }

    void OnKey(const MSG& message)
    {
        if (message.message == WM_CHAR || message.message == WM_SYSCHAR)
        {
            const Level& level = m_levels.back();
            for (std::size_t i = 0; i < level.record->items.size(); ++i)
            {
                const MenuItem& item = level.record->items[i];
                if (Selectable(item) &&
                    MnemonicOf(item.text) == Folded(static_cast<char32_t>(message.wParam)))
                {
                    Activate(m_levels.size() - 1, static_cast<int>(i));
                    return;
                }
            }
            return;
        }
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        {
            return;
        }
        switch (message.wParam)
        {
        case VK_DOWN:
            Step(1);
            break;
        case VK_UP:
            Step(-1);
            break;
        case VK_RIGHT:
            OpenSelected(true);
            break;
        case VK_LEFT:
            if (m_levels.size() > 1)
            {
                CloseAbove(m_levels.size() - 1);
            }
            break;
        case VK_RETURN:
            if (m_levels.back().selected >= 0)
            {
                Activate(m_levels.size() - 1, m_levels.back().selected);
            }
            break;
        case VK_ESCAPE:
            if (m_levels.size() > 1)
            {
                CloseAbove(m_levels.size() - 1);
            }
            else
            {
                Cancel();
            }
            break;
        default:
            break;
        }
    }

    void CloseAbove(std::size_t depth)
    {
        while (m_levels.size() > depth)
        {
            const HWND window = m_levels.back().window;
            const bool closing = m_closing;
            m_closing = true;
            m_levels.pop_back();
            if (window != nullptr)
            {
                DestroyWindow(window);
            }
            m_closing = closing;
        }
    }

    void Cancel()
    {
        m_chosen = false;
        m_done = true;
    }

    UINT m_flags;
    HWND m_owner;
    std::vector<Level> m_levels;
    bool m_done = false;
    bool m_closing = false;
    bool m_grabbed = false;
    bool m_chosen = false;
    HMENU m_chosenMenu = nullptr;
    int m_chosenPosition = -1;
    UINT m_chosenId = 0;
};

LRESULT PopupProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Tracker* const tracker = t_current != nullptr && t_current->Owns(hwnd) ? t_current : nullptr;
    if (tracker == nullptr)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        tracker->OnMouse(hwnd, message, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        tracker->OnMouse(hwnd, message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kSubmenuTimer)
        {
            tracker->OnTimer(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        tracker->OnCaptureLost();
        return 0;
    case WM_DESTROY:
        tracker->OnPopupDestroyed(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        tracker->Paint(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterMenuPopupClass()
{
    RegisterControlClass(kPopupClass, &PopupProcedure, CS_WL_MENUPOPUP);
}
} // namespace wl::detail

namespace wl
{
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (detail::t_current != nullptr || !IsWindow(owner) || !IsMenu(menu))
    {
        return 0;
    }
    detail::RegisterMenuPopupClass();
    detail::Tracker tracker(flags, owner);
    detail::t_current = &tracker;
    if (tracker.Open(menu, POINT{x, y}))
    {
        tracker.Run();
    }
    detail::t_current = nullptr;
    if (!tracker.Chosen())
    {
        return 0;
    }
    if ((flags & TPM_RETURNCMD) != 0)
    {
        return static_cast<BOOL>(tracker.ChosenId());
    }
    if ((flags & TPM_NONOTIFY) == 0)
    {
        MENUINFO info;
        info.fMask = MIM_STYLE;
        GetMenuInfo(menu, &info);
        if ((info.dwStyle & MNS_NOTIFYBYPOS) != 0)
        {
            PostMessage(owner, WM_MENUCOMMAND, static_cast<WPARAM>(tracker.ChosenPosition()),
                        reinterpret_cast<LPARAM>(tracker.ChosenMenu()));
        }
        else
        {
            PostMessage(owner, WM_COMMAND, tracker.ChosenId(), 0);
        }
    }
    return 1;
}
} // namespace wl

/*
 * Keeps the range, page and position of a window's two standard scroll bars, draws them beside the
 * client area and turns mouse presses on them into WM_VSCROLL or WM_HSCROLL requests.
 * SetScrollInfo stores the values, repaints, and installs the object through which presses and
 * paint requests arrive. Painting and hit testing both take their rectangles from LayoutOf,
 * computed afresh each time, so no geometry can go stale. A press runs a modal loop that changes
 * only the tracking state. The position itself changes in SetScrollInfo alone, so the window has
 * to answer requests by calling it.
 */
#include "windowing/controls/ScrollBars.h"

#include "windowing/controls/ControlClasses.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ControlSupport.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/FrameControls.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/Timers.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/gdi/DeviceContext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace wl::detail
{
namespace
{
// A timer id of the window no application chooses.
constexpr UINT_PTR kRepeatTimer = 0x5C801BA2ull << 16;
// The first repeat waits longer than the later ones, so a short click gives a single step; Repeat
// switches to the shorter interval.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 8;

struct Bar
{
    int min = 0;
    int max = 0;
    // Counted in the same units as the range; 0 means no page size was given, and the thumb is
    // then as long as the bar is wide.
    UINT page = 0;
    int pos = 0;
    // Position under the dragged thumb; meaningful only while tracking is true, and kept apart
    // from pos so that a cancelled drag leaves pos as it was.
    int trackPos = 0;
    bool tracking = false;
    // SetScrollInfo was called for the bar.
    bool set = false;
};

using WindowBars = std::array<Bar, 2>;

// The bars of the calling thread's windows; entries of destroyed windows are
// dropped as new ones come.
std::unordered_map<HWND, WindowBars>& Table()
{
    // Being thread local, the table needs no lock, but a call from another thread sees a different
    // table and none of these values.
    static thread_local std::unordered_map<HWND, WindowBars> table;
    return table;
}

// Answers the record of one bar; bar is also the array index, so callers must pass only SB_HORZ or
// SB_VERT. Without create an unknown window gives null and the table stays unchanged. The pointer
// survives later insertions, since unordered_map does not move its elements, but not the removal
// of the window's entry.
Bar* FindBar(HWND hwnd, int bar, bool create)
{
    auto& table = Table();
    auto found = table.find(hwnd);
    if (found == table.end())
    {
        if (!create)
        {
            return nullptr;
        }
        for (auto it = table.begin(); it != table.end();)
        {
            // erase answers the next iterator, so the sweep can go on after removing an entry.
            it = IsWindow(it->first) ? std::next(it) : table.erase(it);
        }
        found = table.emplace(hwnd, WindowBars{}).first;
    }
    return &found->second[static_cast<std::size_t>(bar)];
}

DWORD StyleBit(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// Whether a bar is shown is read from the window style each time; the table holds values even for
// a bar that is not shown.
bool HasBar(HWND hwnd, int bar)
{
    return (static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & StyleBit(bar)) != 0;
}

// Both ends count: 0 to 99 gives 100, and the default 0 to 0 gives 1.
int Range(const Bar& bar)
{
    return bar.max - bar.min + 1;
}

// Highest position at which the last page still fits: range 0 to 99 with page 10 gives 99 - 9 =
// 90. Pages 0 and 1 both give max, and the result never falls below min.
int MaxPos(const Bar& bar)
{
    return std::max(bar.min, bar.max - std::max(static_cast<int>(bar.page) - 1, 0));
}

// A bar can scroll only when its page is smaller than its range: 0 to 99 with page 100 is
// disabled, and so is a default record.
bool Enabled(const Bar& bar)
{
    return bar.max > bar.min && static_cast<int>(bar.page) < Range(bar);
}

// Rectangles of one bar in window coordinates; along is the coordinate the
// bar runs along (y for vertical).
struct Layout
{
    bool vertical = true;
    RECT bar;
    RECT lowArrow;
    RECT highArrow;
    RECT thumb;
    int trackStart = 0;
    int trackEnd = 0;
    // Both stay 0 when there is no thumb to show; PaintBar tests for that.
    int thumbStart = 0;
    int thumbEnd = 0;
};

// Offset from the window's top left corner to that of the client area; adding it turns client
// coordinates into the window coordinates used by LayoutOf.
POINT ClientOriginInWindow(HWND hwnd)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    POINT origin{};
    ClientToScreen(hwnd, &origin);
    return POINT{origin.x - window.left, origin.y - window.top};
}

// Computes the rectangles from the current client size and the record. The bar starts where the
// client area ends, on its right or below it. With a track of 200, range 0 to 99, page 10 and
// position 45, the thumb is 200 * 10 / 100 = 20 long, its travel is 180, and its offset is 180 *
// 45 / 90 = 90.
Layout LayoutOf(HWND hwnd, int kind, const Bar& bar)
{
    Layout layout;
    layout.vertical = kind == SB_VERT;
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT origin = ClientOriginInWindow(hwnd);
    const int width = GetSystemMetrics(layout.vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    const int length = layout.vertical ? client.bottom : client.right;
    if (layout.vertical)
    {
        layout.bar = RECT{origin.x + client.right, origin.y, origin.x + client.right + width,
                          origin.y + client.bottom};
    }
    else
    {
        layout.bar = RECT{origin.x, origin.y + client.bottom, origin.x + client.right,
                          origin.y + client.bottom + width};
    }
    // On a short bar the arrows share the length: 20 pixels with a width of 16 gives two arrows of
    // 10 and no track, hence no thumb.
    const int arrow = std::min(width, length / 2);
    const int start = layout.vertical ? layout.bar.top : layout.bar.left;
    layout.trackStart = start + arrow;
    layout.trackEnd = start + length - arrow;
    const auto span = [&](int from, int to)
    {
        return layout.vertical ? RECT{layout.bar.left, from, layout.bar.right, to}
                               : RECT{from, layout.bar.top, to, layout.bar.bottom};
    };
    layout.lowArrow = span(start, layout.trackStart);
    layout.highArrow = span(layout.trackEnd, start + length);
    const int track = layout.trackEnd - layout.trackStart;
    if (Enabled(bar) && track > 0)
    {
        // The product is formed in 64 bits because a large page times the track length can exceed
        // an int.
        int thumb = bar.page == 0
                        ? width
                        : static_cast<int>(static_cast<std::int64_t>(track) * bar.page / Range(bar));
        // A tiny page still leaves a thumb that can be grabbed: a computed 0 becomes 8, or the
        // whole track when that is shorter than 8.
        thumb = std::min(std::max(thumb, std::min(kMinThumb, track)), track);
        const int travel = track - thumb;
        const int positions = MaxPos(bar) - bar.min;
        // During a drag the thumb follows the pointer even if the window has not yet updated pos.
        const int shown = bar.tracking ? bar.trackPos : bar.pos;
        const int offset =
            positions > 0
                ? static_cast<int>(static_cast<std::int64_t>(travel) * (shown - bar.min) / positions)
                : 0;
        layout.thumbStart = layout.trackStart + offset;
        layout.thumbEnd = layout.thumbStart + thumb;
        layout.thumb = span(layout.thumbStart, layout.thumbEnd);
    }
    return layout;
}

bool Inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Draws the triangle as one pixel thick lines, each shorter than the last towards the tip. In a 16
// by 16 box half is 4, so the lines are 8, 6, 4 and 2 long.
void PaintArrow(HDC hdc, const RECT& box, bool vertical, bool towardsHigh, COLORREF colour)
{
    FillColour(hdc, box, GetSysColor(COLOR_BTNFACE));
    FrameRectangle(hdc, box, GetSysColor(COLOR_BTNSHADOW));
    const int centreX = (box.left + box.right) / 2;
    const int centreY = (box.top + box.bottom) / 2;
    const int half = std::max(std::min(box.right - box.left, box.bottom - box.top) / 4, 1);
    for (int step = 0; step < half; ++step)
    {
        // Rows (or columns) narrowing towards the tip.
        const int at = towardsHigh ? -half / 2 + step : half / 2 - step;
        const int reach = half - step;
        const RECT line = vertical ? RECT{centreX - reach, centreY + at, centreX + reach, centreY + at + 1}
                                   : RECT{centreX + at, centreY - reach, centreX + at + 1, centreY + reach};
        FillColour(hdc, line, colour);
    }
}

// Creates the record if needed, so a bar shown by style alone is painted disabled, with grey
// arrows and no thumb.
void PaintBar(HWND hwnd, HDC hdc, int kind)
{
    Bar* const bar = FindBar(hwnd, kind, true);
    const Layout layout = LayoutOf(hwnd, kind, *bar);
    FillColour(hdc, layout.bar, GetSysColor(COLOR_SCROLLBAR));
    const COLORREF arrows = GetSysColor(Enabled(*bar) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    PaintArrow(hdc, layout.lowArrow, layout.vertical, false, arrows);
    PaintArrow(hdc, layout.highArrow, layout.vertical, true, arrows);
    if (layout.thumbEnd > layout.thumbStart)
    {
        FillColour(hdc, layout.thumb, GetSysColor(COLOR_BTNSHADOW));
    }
}

// WS_BORDER: one dark line; WS_EX_CLIENTEDGE: two lines inside it.
void PaintEdges(HWND hwnd, HDC hdc)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT edge{0, 0, window.right - window.left, window.bottom - window.top};
    if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_BORDER) != 0)
    {
        FrameRectangle(hdc, edge, GetSysColor(COLOR_WINDOWFRAME));
        // Moves inwards past the border line so that the client edge does not paint over it.
        edge = RECT{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
    }
    if ((GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)
    {
        FrameRectangle(hdc, edge, GetSysColor(COLOR_BTNSHADOW));
        FrameRectangle(hdc, RECT{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1},
                       GetSysColor(COLOR_BTNFACE));
    }
}

void PaintNonClient(HWND hwnd)
{
    const HDC hdc = GetWindowDC(hwnd);
    if (hdc == nullptr)
    {
        return;
    }
    PaintEdges(hwnd, hdc);
    const bool vertical = HasBar(hwnd, SB_VERT);
    const bool horizontal = HasBar(hwnd, SB_HORZ);
    if (vertical)
    {
        PaintBar(hwnd, hdc, SB_VERT);
    }
    if (horizontal)
    {
        PaintBar(hwnd, hdc, SB_HORZ);
    }
    if (vertical && horizontal)
    {
        // An empty record is enough here, because the outer rectangle of a bar does not depend on
        // its values.
        const RECT right = LayoutOf(hwnd, SB_VERT, Bar{}).bar;
        const RECT below = LayoutOf(hwnd, SB_HORZ, Bar{}).bar;
        FillColour(hdc, RECT{right.left, below.top, right.right, below.bottom}, GetSysColor(COLOR_BTNFACE));
    }
    ReleaseDC(hwnd, hdc);
}

// One press on a bar: the request it repeats (or a thumb drag) until the
// button comes up, in a loop of its own that dispatches everything else.
class BarTracker
{
public:
    BarTracker(HWND hwnd, int kind)
        : m_hwnd(hwnd), m_kind(kind), m_message(kind == SB_VERT ? WM_VSCROLL : WM_HSCROLL)
    {
    }

    // Returns only when the press is over. Each message sent or dispatched may run code that
    // destroys the window, which is why IsWindow is asked again before the window is used further.
    void Run(POINT press)
    {
        Bar* bar = FindBar(m_hwnd, m_kind, true);
        if (!Enabled(*bar))
        {
            return;
        }
        const Layout layout = LayoutOf(m_hwnd, m_kind, *bar);
        if (Inside(layout.thumb, press))
        {
            m_drag = true;
            // Distance from the thumb's start to the pointer; Drag subtracts it so that the thumb
            // does not jump when grabbed.
            m_grab = Along(press) - layout.thumbStart;
            bar->tracking = true;
            // Starting from pos means that Drag sends nothing until the pointer has moved far
            // enough to change the position.
            bar->trackPos = bar->pos;
        }
        SetCapture(m_hwnd);
        if (!m_drag)
        {
            m_request = Request(layout, press);
            m_pointer = press;
            SetTimer(m_hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
            Send(m_request, 0);
        }
        const bool released = IsWindow(m_hwnd) && Loop();
        if (!IsWindow(m_hwnd))
        {
            return;
        }
        KillTimer(m_hwnd, kRepeatTimer);
        // The loop also ends when the capture goes elsewhere, and that new capture must not be
        // released here.
        if (GetCapture() == m_hwnd)
        {
            ReleaseCapture();
        }
        // Looked up again because code run inside the loop may have changed the table.
        bar = FindBar(m_hwnd, m_kind, true);
        if (m_drag)
        {
            // Cleared before the final request, so the layout follows pos again: unless the
            // handler sets a new position, the last repaint puts the thumb back where it was.
            bar->tracking = false;
            if (released)
            {
                Send(SB_THUMBPOSITION, bar->trackPos);
            }
        }
        if (IsWindow(m_hwnd))
        {
            Send(SB_ENDSCROLL, 0);
        }
        if (IsWindow(m_hwnd))
        {
            PaintNonClient(m_hwnd);
        }
    }

private:
    int Along(POINT point) const { return m_kind == SB_VERT ? point.y : point.x; }

    WORD Request(const Layout& layout, POINT point) const
    {
        if (Inside(layout.lowArrow, point))
        {
            return SB_LINEUP;
        }
        if (Inside(layout.highArrow, point))
        {
            return SB_LINEDOWN;
        }
        return Along(point) < layout.thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
    }

    // The position travels in the high word, so only its low 16 bits arrive: 70000 is received as
    // 4464. During SB_THUMBTRACK the full value can be read as nTrackPos from GetScrollInfo.
    void Send(WORD request, int position)
    {
        SendMessage(m_hwnd, m_message, MAKEWPARAM(request, position), 0);
    }

    POINT InWindow(LPARAM lParam) const
    {
        const POINT origin = ClientOriginInWindow(m_hwnd);
        // The words are read as signed because, under capture, the pointer may be left of or above
        // the client area: 0xFFFB means -5.
        return POINT{static_cast<std::int16_t>(LOWORD(static_cast<WPARAM>(lParam))) + origin.x,
                     static_cast<std::int16_t>(HIWORD(static_cast<WPARAM>(lParam))) + origin.y};
    }

    // Reverses the mapping of LayoutOf, clamping the thumb to the track. Half the travel is added
    // to round to the nearest position: with travel 180 and 90 positions, offset 91 gives (8190 +
    // 90) / 180 = 46.
    void Drag(POINT point)
    {
        Bar* const bar = FindBar(m_hwnd, m_kind, true);
        const Layout layout = LayoutOf(m_hwnd, m_kind, *bar);
        const int travel = (layout.trackEnd - layout.trackStart) - (layout.thumbEnd - layout.thumbStart);
        const int positions = MaxPos(*bar) - bar->min;
        const int offset = std::max(0, std::min(Along(point) - m_grab - layout.trackStart, travel));
        const int position =
            bar->min +
            (travel > 0
                 ? static_cast<int>((static_cast<std::int64_t>(offset) * positions + travel / 2) / travel)
                 : 0);
        // Mouse moves within one position neither repaint nor send. The new value is stored first,
        // since both the painting and a handler calling GetScrollInfo read it.
        if (position != bar->trackPos)
        {
            bar->trackPos = position;
            PaintNonClient(m_hwnd);
            Send(SB_THUMBTRACK, position);
        }
    }

    void Repeat()
    {
        // Setting the same timer id again replaces the longer first delay.
        SetTimer(m_hwnd, kRepeatTimer, kRepeatMs, nullptr);
        Bar* const bar = FindBar(m_hwnd, m_kind, true);
        // Paging stops once the thumb reaches the pointer.
        if (Request(LayoutOf(m_hwnd, m_kind, *bar), m_pointer) == m_request)
        {
            Send(m_request, 0);
        }
    }

    // Answers whether the button came up (rather than the capture going or
    // the window dying).
    bool Loop()
    {
        ThreadContext& thread = CurrentThread();
        ServicedScope serviced(thread);
        MSG message;
        while (IsWindow(m_hwnd) && GetCapture() == m_hwnd)
        {
            if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            {
                WaitMessage();
                continue;
            }
            if (message.message == WM_QUIT)
            {
                // The quit message was removed from the queue here, so it is posted again for the
                // outer message loop to end too.
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            const bool mine = message.hwnd == m_hwnd;
            if (mine && message.message == WM_TIMER && message.wParam == kRepeatTimer)
            {
                Repeat();
            }
            else if (mine && message.message == WM_LBUTTONUP)
            {
                // The release itself does not move the thumb; the final position is the one from
                // the last mouse move.
                return true;
            }
            else if (mine && message.message == WM_MOUSEMOVE)
            {
                m_pointer = InWindow(message.lParam);
                if (m_drag)
                {
                    Drag(m_pointer);
                }
            }
            else if (!(mine && message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST))
            {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
        }
        return false;
    }

    HWND m_hwnd;
    int m_kind;
    UINT m_message;
    bool m_drag = false;
    int m_grab = 0;
    WORD m_request = SB_LINEUP;
    POINT m_pointer;
};

class FrameControlsImpl : public IFrameControls
{
public:
    void PressScrollBar(HWND hwnd, POINT client) override
    {
        const POINT origin = ClientOriginInWindow(hwnd);
        const POINT point{client.x + origin.x, client.y + origin.y};
        // Returns after the first bar hit, since the window may no longer exist once the tracker
        // has run.
        for (const int kind : {SB_VERT, SB_HORZ})
        {
            if (HasBar(hwnd, kind) && Inside(LayoutOf(hwnd, kind, *FindBar(hwnd, kind, true)).bar, point))
            {
                BarTracker(hwnd, kind).Run(point);
                return;
            }
        }
    }

    void PaintFrame(HWND hwnd) override { PaintNonClient(hwnd); }
};
} // namespace

void InstallFrameControls()
{
    // One stateless object serves all windows, so repeated calls just register the same pointer
    // again.
    static FrameControlsImpl controls;
    SetFrameControls(&controls);
}
} // namespace wl::detail

namespace wl
{
// Stores only the parts named in fMask, then clamps and answers the resulting position, which may
// differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (info == nullptr || (bar != SB_HORZ && bar != SB_VERT) || !IsWindow(hwnd))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    detail::InstallFrameControls();
    detail::Bar* const record = detail::FindBar(hwnd, bar, true);
    record->set = true;
    if ((info->fMask & SIF_RANGE) != 0)
    {
        record->min = info->nMin;
        record->max = info->nMax;
    }
    if ((info->fMask & SIF_PAGE) != 0)
    {
        record->page = info->nPage;
    }
    if ((info->fMask & SIF_POS) != 0)
    {
        record->pos = info->nPos;
    }
    const int range = detail::Range(*record);
    // The page is clamped before the position because MaxPos depends on it. With range 0 to 99, a
    // page of 500 becomes 100 and the position is forced to 0. A reversed range gives page 0 and
    // position min.
    record->page = std::min(record->page, static_cast<UINT>(std::max(range, 0)));
    record->pos = std::max(record->min, std::min(record->pos, detail::MaxPos(*record)));
    if (redraw != 0 && detail::HasBar(hwnd, bar))
    {
        detail::PaintNonClient(hwnd);
    }
    return record->pos;
}

// Fills only the fields named in fMask. It fails for a bar that was never set and is not in the
// style; a bar present by style alone answers zeros.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (info == nullptr || (bar != SB_HORZ && bar != SB_VERT) || !IsWindow(hwnd))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Asking must not add an entry, so a missing record is replaced below by a local default one.
    const detail::Bar* record = detail::FindBar(hwnd, bar, false);
    if ((record == nullptr || !record->set) && !detail::HasBar(hwnd, bar))
    {
        return 0;
    }
    const detail::Bar none;
    if (record == nullptr)
    {
        record = &none;
    }
    if ((info->fMask & SIF_RANGE) != 0)
    {
        info->nMin = record->min;
        info->nMax = record->max;
    }
    if ((info->fMask & SIF_PAGE) != 0)
    {
        info->nPage = record->page;
    }
    if ((info->fMask & SIF_POS) != 0)
    {
        info->nPos = record->pos;
    }
    if ((info->fMask & SIF_TRACKPOS) != 0)
    {
        // Outside a drag trackPos may be left over from an earlier one, so the current position is
        // answered instead.
        info->nTrackPos = record->tracking ? record->trackPos : record->pos;
    }
    return 1;
}
} // namespace wl

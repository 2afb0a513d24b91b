#include "windowing/core/HitTest.h"

#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"

#include <memory>
#include <vector>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

struct Candidate
{
    std::shared_ptr<WindowRecord> window;
    // Screen coordinates.
    RECT windowRect;
    RECT clientRect;
};

// The children of the parent (of the screen for null: the top-level
// windows, only the one named when a name is given) that may take the point,
// top-most first, with their screen rectangles; the caller holds the layer
// lock.
std::vector<Candidate> CandidatesLocked(const WindowRecord* parent, const detail::ThreadContext& thread,
                                        HWND onlyTop)
{
    std::vector<Candidate> candidates;
    if (parent != nullptr && (parent->destroying || parent->ncDestroyed))
    {
        return candidates;
    }
    for (WindowRecord* window : parent != nullptr ? parent->children : Layer().topLevels)
    {
        if ((parent == nullptr && onlyTop != nullptr && window->handle != onlyTop) ||
            window->thread != &thread || window->destroying || window->unlinked ||
            (window->style & WS_VISIBLE) == 0 || (window->style & WS_DISABLED) != 0)
        {
            continue;
        }
        const POINT offset =
            window->parent != nullptr ? detail::ClientOriginOnScreen(*window->parent) : POINT{};
        const POINT client = detail::ClientOriginOnScreen(*window);
        const SIZE size = detail::ClientSize(*window);
        candidates.push_back(Candidate{detail::KeepAlive(window),
                                       RECT{window->rect.left + offset.x, window->rect.top + offset.y,
                                            window->rect.right + offset.x, window->rect.bottom + offset.y},
                                       RECT{client.x, client.y, client.x + size.cx, client.y + size.cy}});
    }
    return candidates;
}

detail::PointHit Search(const WindowRecord* parent, detail::ThreadContext& thread, POINT point,
                        HWND onlyTop = nullptr)
{
    std::vector<Candidate> candidates;
    {
        std::lock_guard lock(Layer().lock);
        candidates = CandidatesLocked(parent, thread, onlyTop);
    }
    for (const Candidate& candidate : candidates)
    {
        if (candidate.window == nullptr || !Contains(candidate.windowRect, point))
        {
            continue;
        }
        if (Contains(candidate.clientRect, point))
        {
            const detail::PointHit found = Search(candidate.window.get(), thread, point);
            if (found.window != nullptr)
            {
                return found;
            }
        }
        const LRESULT hit = detail::CallProcedure(candidate.window, WM_NCHITTEST, 0,
                                                  MAKELPARAM(point.x, point.y), MessageKind::Sent);
        if (hit != HTTRANSPARENT && !candidate.window->destroying)
        {
            return detail::PointHit{candidate.window->handle, hit};
        }
    }
    return detail::PointHit{};
}

// The top-most visible top-level window of the thread under the point (the
// one named when a name is given) when it is disabled (itself, or a foreign
// window it is embedded in).
HWND DisabledTopLevelAt(detail::ThreadContext& thread, POINT point, HWND onlyTop)
{
    std::lock_guard lock(Layer().lock);
    for (const WindowRecord* window : Layer().topLevels)
    {
        if ((onlyTop != nullptr && window->handle != onlyTop) || window->thread != &thread ||
            window->destroying || window->unlinked || (window->style & WS_VISIBLE) == 0 ||
            !Contains(window->rect, point))
        {
            continue;
        }
        return (window->style & WS_DISABLED) != 0 ? window->handle : nullptr;
    }
    return nullptr;
}
// The window under the point among the top-level windows (only the one
// named when a name is given), or the disabled one that blocks it.
detail::PointHit Probe(detail::ThreadContext& thread, POINT point, HWND onlyTop)
{
    detail::PointHit result;
    result.blockedBy = DisabledTopLevelAt(thread, point, onlyTop);
    if (result.blockedBy == nullptr)
    {
        const detail::PointHit found = Search(nullptr, thread, point, onlyTop);
        result.window = found.window;
        result.hit = found.hit;
    }
    return result;
}
} // namespace

HWND WindowFromPoint(POINT point)
{
    return Search(nullptr, detail::CurrentThread(), point).window;
}
} // namespace wl

namespace wl::detail
{
PointHit HitTestPoint(POINT point, HWND received)
{
    ThreadContext& thread = CurrentThread();
    HWND receivedTop = nullptr;
    if (received != nullptr)
    {
        std::lock_guard lock(Layer().lock);
        if (WindowRecord* const window = FindLocked(received); window != nullptr && window->thread == &thread)
        {
            receivedTop = RootOf(window)->handle;
        }
    }
    if (receivedTop != nullptr)
    {
        // The system delivers the point to the window on top there, which
        // the order of the layer's top-level windows need not tell: several
        // editors in overlapping host windows, one raised by the user.
        const PointHit hit = Probe(thread, point, receivedTop);
        if (hit.window != nullptr || hit.blockedBy != nullptr)
        {
            return hit;
        }
    }
    return Probe(thread, point, nullptr);
}

HWND WindowAtPointer(POINT point)
{
    return HitTestPoint(point, CurrentInput().pointerReceiver).window;
}
} // namespace wl::detail

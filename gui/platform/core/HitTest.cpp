/*
 * Finds the window under a screen point by walking the calling thread's window tree and asking
 * candidates with WM_NCHITTEST. Each level is copied under the layer lock and then searched
 * without it, because the window procedures called on the way may change the tree.
 */
#include "gui/platform/core/HitTest.h"

#include "gui/platform/core/LayerState.h"
#include "gui/platform/core/Messages.h"
#include "gui/platform/core/Styles.h"
#include "gui/platform/core/ThreadContext.h"
#include "gui/platform/core/TreeInternals.h"

#include <memory>
#include <vector>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

// The right and bottom edges are outside: a rectangle from 0 to 10 contains 9 but not 10, so
// neighbours that touch never both match.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The window rectangle decides whether the window is hit at all, the client rectangle whether its
// children are searched. A point on the frame therefore goes straight to the window itself.
struct Candidate
{
    std::shared_ptr<WindowRecord> window;
    // Screen coordinates.
    RECT windowRect;
    RECT clientRect;
};

// The children of the parent (of the screen for null) that may take the
// point, top-most first, with their screen rectangles; the caller holds the
// layer lock.
std::vector<Candidate> CandidatesLocked(const WindowRecord* parent, const detail::ThreadContext& thread)
{
    std::vector<Candidate> candidates;
    if (parent != nullptr && (parent->destroying || parent->ncDestroyed))
    {
        return candidates;
    }
    for (WindowRecord* window : parent != nullptr ? parent->children : Layer().topLevels)
    {
        // Skipping a window skips its children too. A point over a disabled child falls to a
        // sibling below or to the parent.
        if (window->thread != &thread || window->destroying || window->unlinked ||
            (window->style & WS_VISIBLE) == 0 || (window->style & WS_DISABLED) != 0)
        {
            continue;
        }
        // A child's rectangle is relative to its parent's client area, a top-level window's
        // already to the screen.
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

HWND Search(const WindowRecord* parent, detail::ThreadContext& thread, POINT point)
{
    std::vector<Candidate> candidates;
    {
        std::lock_guard lock(Layer().lock);
        candidates = CandidatesLocked(parent, thread);
    }
    for (const Candidate& candidate : candidates)
    {
        if (candidate.window == nullptr || !Contains(candidate.windowRect, point))
        {
            continue;
        }
        if (Contains(candidate.clientRect, point))
        {
            // Children come before their parent, so the parent is asked only if no child took the
            // point.
            if (const HWND found = Search(candidate.window.get(), thread, point))
            {
                return found;
            }
        }
        const LRESULT hit = detail::CallProcedure(candidate.window, WM_NCHITTEST, 0,
                                                  MAKELPARAM(point.x, point.y), MessageKind::Sent);
        // The handler may have destroyed its window while answering; the search then goes on as if
        // it were transparent.
        if (hit != HTTRANSPARENT && !candidate.window->destroying)
        {
            return candidate.window->handle;
        }
    }
    return nullptr;
}
} // namespace

HWND WindowFromPoint(POINT point)
{
    return Search(nullptr, detail::CurrentThread(), point);
}
} // namespace wl

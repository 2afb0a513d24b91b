/*
 * Keeps the hover and leave tracking of one thread in its ThreadInput. TrackMouseEvent arms or
 * cancels it, CheckHover turns an elapsed rest into WM_MOUSEHOVER, and CheckLeave moves the rest
 * point and queues WM_MOUSELEAVE. Both are one-shot: the tracked window is cleared before its
 * message is queued.
 */
#include "windowing/core/HoverTracking.h"

#include "windowing/core/InputMessages.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/TreeInternals.h"

#include <cstdlib>

namespace wl
{
namespace
{
constexpr std::uint64_t kDefaultHoverTime = 400;
// The pointer rests while it stays within this distance of where it stopped.
constexpr int kHoverSlop = 4;
} // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (track == nullptr || detail::OwnWindow(track->hwndTrack) == nullptr)
    {
        return 0;
    }
    detail::ThreadInput& input = detail::CurrentInput();
    const HWND hwnd = track->hwndTrack;
    if ((track->dwFlags & TME_CANCEL) != 0)
    {
        if ((track->dwFlags & TME_HOVER) != 0 && input.hoverWindow == hwnd)
        {
            input.hoverWindow = nullptr;
        }
        if ((track->dwFlags & TME_LEAVE) != 0 && input.leaveWindow == hwnd)
        {
            input.leaveWindow = nullptr;
        }
        return 1;
    }
    if ((track->dwFlags & TME_HOVER) != 0)
    {
        // A thread has one hover slot, so arming it replaces a hover tracked for another window
        // and starts the rest anew.
        input.hoverWindow = hwnd;
        input.hoverDelay = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
        input.restPoint = input.pointer;
        input.restSince = detail::Now();
    }
    if ((track->dwFlags & TME_LEAVE) != 0)
    {
        if (input.underPointer != hwnd)
        {
            detail::QueueInput(input, hwnd, WM_MOUSELEAVE, 0, 0);
        }
        else
        {
            input.leaveWindow = hwnd;
        }
    }
    return 1;
}
} // namespace wl

namespace wl::detail
{
void CheckHover(ThreadInput& input)
{
    if (input.hoverWindow == nullptr || Now() < input.restSince + input.hoverDelay)
    {
        return;
    }
    const HWND hwnd = input.hoverWindow;
    // Cleared even if the pointer turns out to be elsewhere; otherwise NextInputDue would keep
    // reporting a time already past.
    input.hoverWindow = nullptr;
    if (input.underPointer != hwnd)
    {
        return;
    }
    POINT origin;
    {
        std::lock_guard lock(Layer().lock);
        const WindowRecord* const window = FindLocked(hwnd);
        if (window == nullptr || window->destroying)
        {
            return;
        }
        origin = ClientOriginOnScreen(*window);
    }
    QueueInput(input, hwnd, WM_MOUSEHOVER, MouseKeyFlags(input.device),
               MAKELPARAM(input.pointer.x - origin.x, input.pointer.y - origin.y));
}

void CheckLeave(ThreadInput& input)
{
    // Half the slop is 2: a drift of 2 pixels on an axis keeps the rest, 3 restarts it. The
    // distance is taken from the rest point, so slow drift adds up.
    if (std::abs(input.pointer.x - input.restPoint.x) > kHoverSlop / 2 ||
        std::abs(input.pointer.y - input.restPoint.y) > kHoverSlop / 2)
    {
        input.restPoint = input.pointer;
        input.restSince = Now();
    }
    if (input.leaveWindow != nullptr && input.underPointer != input.leaveWindow)
    {
        const HWND left = input.leaveWindow;
        input.leaveWindow = nullptr;
        // A hover still waiting for the window just left is dropped with it.
        if (input.hoverWindow == left)
        {
            input.hoverWindow = nullptr;
        }
        QueueInput(input, left, WM_MOUSELEAVE, 0, 0);
    }
}
} // namespace wl::detail

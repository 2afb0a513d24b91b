/*
 * Maintains the window hierarchy: parents, owners, the stacking order of siblings, and the shown
 * and enabled states. A window's sibling list is its parent's children, the message-only list or
 * the top-level list, and SiblingsLocked picks it from the parent and messageOnly fields. A window
 * must therefore leave its list before those fields change and enter the new one afterwards.
 * Functions whose names end in Locked, like the plain parent walks, expect the caller to hold the
 * layer lock. Messages are sent without taking that lock here, since handlers may call back into
 * these functions.
 */
#include "windowing/core/WindowTree.h"

#include "windowing/core/Activation.h"
#include "windowing/core/Compositor.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"

#include <algorithm>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

bool IsTopmostRecord(const WindowRecord* window)
{
    return (window->exStyle & WS_EX_TOPMOST) != 0;
}

// A shown top-level window of ours that SW_SHOW activates.
bool IsActivatable(const WindowRecord* window)
{
    std::lock_guard lock(Layer().lock);
    // ShowWindow asks this after WM_SHOWWINDOW has been handled, so the state is read afresh: the
    // handler may have started to destroy the window.
    return window->parent == nullptr && !window->messageOnly && !window->foreign && !window->destroying &&
           !window->ncDestroyed && (window->style & WS_VISIBLE) != 0;
}

// The walk starts at the window itself, so a window counts as its own descendant. SetParent relies
// on that to refuse a window as its own parent, while IsChild rules the case out separately.
bool IsDescendantOf(const WindowRecord* window, const WindowRecord* ancestor)
{
    for (const WindowRecord* current = window; current != nullptr; current = current->parent)
    {
        if (current == ancestor)
        {
            return true;
        }
    }
    return false;
}
} // namespace

HWND GetParent(HWND hwnd)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    std::lock_guard lock(Layer().lock);
    return window->parent != nullptr ? window->parent->handle : window->owner;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    std::lock_guard lock(Layer().lock);
    if (command == GW_OWNER)
    {
        // A child answers null here, whereas GetParent would answer its parent.
        return window->parent == nullptr ? window->owner : nullptr;
    }
    if (command == GW_CHILD)
    {
        return window->children.empty() ? nullptr : window->children.front()->handle;
    }
    const std::vector<WindowRecord*>& siblings = detail::SiblingsLocked(window);
    const auto position = std::find(siblings.begin(), siblings.end(), window);
    switch (command)
    {
    case GW_HWNDFIRST:
        return siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.back()->handle;
    case GW_HWNDNEXT:
        // Lists run from top-most to lowest, so next means below. In [A, B, C] the next of B is C,
        // and the previous of A is null.
        return position + 1 != siblings.end() ? (*(position + 1))->handle : nullptr;
    case GW_HWNDPREV:
        return position != siblings.begin() ? (*(position - 1))->handle : nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND SetParent(HWND hwnd, HWND newParent)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    WindowRecord* parentWindow = nullptr;
    // Null and HWND_MESSAGE are valid targets without a record, so parentWindow stays null for
    // both; another handle has to resolve.
    if (newParent != nullptr && newParent != HWND_MESSAGE)
    {
        parentWindow = detail::OwnWindow(newParent);
        if (parentWindow == nullptr)
        {
            return nullptr;
        }
    }
    std::lock_guard lock(Layer().lock);
    // A window placed below itself would close a loop of parent links, and walks such as RootOf
    // would not end.
    if (parentWindow != nullptr && IsDescendantOf(parentWindow, window))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The answer covers parents, not owners, so a successful call on a former top-level window
    // also returns null.
    const HWND previous = window->parent != nullptr ? window->parent->handle : nullptr;
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    // The window counts as hidden while it moves. Its rectangle is relative to the parent, so the
    // old place is handled while the old links still stand, and the new place after the insertion.
    window->style &= ~WS_VISIBLE;
    detail::RepaintAfterChangeLocked(window, window->rect, wasVisible);
    // The removal comes before the parent and messageOnly writes. With the new values
    // SiblingsLocked would search the new list, and the old one would keep a stale pointer.
    detail::RemoveFromTreeLocked(window);
    window->parent = parentWindow;
    window->messageOnly = newParent == HWND_MESSAGE;
    detail::InsertIntoTreeLocked(window);
    if (wasVisible)
    {
        window->style |= WS_VISIBLE;
        detail::RepaintAfterChangeLocked(window, window->rect, false);
    }
    // A former root that is now drawn as part of another tree gives up its backing store; a window
    // that is still a root keeps it.
    if (!detail::IsCompositionRoot(*window))
    {
        detail::ReleaseComposition(window);
    }
    return previous;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    const WindowRecord* const parentWindow = detail::FindLocked(parent);
    return parentWindow != nullptr && parentWindow != window && IsDescendantOf(window, parentWindow) ? 1 : 0;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool visible = command != SW_HIDE;
    // The WM_SHOWWINDOW handler may destroy the window, and the record is still used after it
    // returns.
    const auto keep = detail::KeepAlive(window);
    if (visible != wasVisible)
    {
        // The message goes out before the style changes, so the handler still finds the old
        // visibility in the window.
        detail::CallProcedure(keep, WM_SHOWWINDOW, visible ? 1 : 0, 0, MessageKind::Sent);
        std::lock_guard lock(Layer().lock);
        window->style = visible ? window->style | WS_VISIBLE : window->style & ~WS_VISIBLE;
        detail::RepaintAfterChangeLocked(window, window->rect, wasVisible);
    }
    if (!visible)
    {
        detail::DeactivateHidden(window);
    }
    else if (command == SW_SHOW && IsActivatable(window))
    {
        // This also runs when the window was visible already, so SW_SHOW can activate a shown
        // window. SW_SHOWNA and SW_SHOWNOACTIVATE skip it.
        detail::Activate(window);
    }
    return wasVisible ? 1 : 0;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    // The walk includes the window itself, so a child with WS_VISIBLE under a hidden parent
    // answers 0.
    for (const WindowRecord* current = window; current != nullptr; current = current->parent)
    {
        if ((current->style & WS_VISIBLE) == 0)
        {
            return 0;
        }
    }
    return 1;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // The state changes when the two flags are equal: a disabled window with enable 1 gives true
    // == true and is enabled, while an enabled one gives false == true and nothing is sent.
    if (wasDisabled == (enable != 0))
    {
        {
            std::lock_guard lock(Layer().lock);
            window->style = enable != 0 ? window->style & ~WS_DISABLED : window->style | WS_DISABLED;
        }
        // Unlike WM_SHOWWINDOW, this is sent after the bit has changed, and the inner scope has
        // released the lock by then.
        detail::CallProcedure(detail::KeepAlive(window), WM_ENABLE, enable != 0 ? 1 : 0, 0,
                              MessageKind::Sent);
    }
    return wasDisabled ? 1 : 0;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    // Looks at the window's own bit; a disabled ancestor does not count.
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? 1 : 0;
}
} // namespace wl

namespace wl::detail
{
// Answers a reference to the live list, which is the right one until the window's parent or
// messageOnly field changes.
std::vector<WindowRecord*>& SiblingsLocked(WindowRecord* window)
{
    if (window->parent != nullptr)
    {
        return window->parent->children;
    }
    return window->messageOnly ? Layer().messageWindows : Layer().topLevels;
}

// Puts the window on top of its siblings, except that an ordinary top-level window goes below the
// topmost ones. Inserting B into [T1, T2, A], where T1 and T2 are topmost, gives [T1, T2, B, A].
void InsertIntoTreeLocked(WindowRecord* window)
{
    std::vector<WindowRecord*>& siblings = SiblingsLocked(window);
    auto position = siblings.begin();
    if (window->parent == nullptr && !window->messageOnly && !IsTopmostRecord(window))
    {
        position = std::find_if(siblings.begin(), siblings.end(),
                                [](const WindowRecord* sibling) { return !IsTopmostRecord(sibling); });
    }
    siblings.insert(position, window);
    if (window->parent == nullptr && !window->messageOnly)
    {
        KeepOwnedAboveOwnersLocked();
    }
}

void RemoveFromTreeLocked(WindowRecord* window)
{
    // A window that is not in the list leaves it unchanged.
    std::vector<WindowRecord*>& siblings = SiblingsLocked(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
}

WindowRecord* RootOf(WindowRecord* window)
{
    while (window->parent != nullptr)
    {
        window = window->parent;
    }
    return window;
}

// Moves each owned window directly above its owner if it lies below it. With B owned by A and C by
// B, [A, B, C] becomes [B, A, C] and then [C, B, A]. The scan restarts after each move because the
// indexes have shifted. It ends because ownership has no loops, which SetWindowLongPtr checks
// before it sets an owner.
void KeepOwnedAboveOwnersLocked()
{
    std::vector<WindowRecord*>& topLevels = Layer().topLevels;
    for (bool moved = true; moved;)
    {
        moved = false;
        for (std::size_t i = 0; i < topLevels.size() && !moved; ++i)
        {
            WindowRecord* const window = topLevels[i];
            if (window->owner == nullptr)
            {
                continue;
            }
            // The search covers just the windows above this one. An owner that lies below, or is
            // not in the list, gives the end of the range, and the window stays put.
            const auto owner =
                std::find_if(topLevels.begin(), topLevels.begin() + static_cast<std::ptrdiff_t>(i),
                             [&](const WindowRecord* other) { return other->handle == window->owner; });
            if (owner != topLevels.begin() + static_cast<std::ptrdiff_t>(i))
            {
                const auto ownerIndex = owner - topLevels.begin();
                topLevels.erase(topLevels.begin() + static_cast<std::ptrdiff_t>(i));
                topLevels.insert(topLevels.begin() + ownerIndex, window);
                moved = true;
            }
        }
    }
}
} // namespace wl::detail

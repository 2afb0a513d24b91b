/*
 * Tracks which top-level window is active on a thread and sends WM_ACTIVATE when that changes. The
 * handle in ThreadContext::active is the shared state, and it is updated before any handler runs.
 * Handlers may destroy windows or activate others, so records are kept alive across calls and the
 * state is checked again afterwards. The layer lock guards lookups and is released before
 * procedures or the backend are called.
 */
#include "windowing/core/Activation.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Focus.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace wl
{
namespace
{
// The live record of the thread's active window, or null.
std::shared_ptr<detail::WindowRecord> ActiveRecord(detail::ThreadContext& thread)
{
    std::lock_guard lock(detail::Layer().lock);
    detail::WindowRecord* const window = detail::FindLocked(thread.active);
    // A record can still be found while its window is being torn down, or belong to another
    // thread; neither counts as active.
    if (window == nullptr || window->destroying || window->unlinked || window->thread != &thread)
    {
        return nullptr;
    }
    return detail::KeepAlive(window);
}

// The thread's wrapper of a foreign window whose program's top-level window
// has the keyboard focus, or NULL.
HWND ActiveForeignWrapper(detail::ThreadContext& thread)
{
    Backend* const backend = detail::Layer().backend.load();
    if (backend == nullptr)
    {
        return nullptr;
    }
    std::vector<std::pair<HWND, std::uint64_t>> wrappers;
    {
        // Handles and ids are copied under the lock so that the backend can be queried without
        // holding it.
        std::lock_guard lock(detail::Layer().lock);
        for (const detail::WindowRecord* window : detail::Layer().topLevels)
        {
            if (window->foreign && window->thread == &thread && !window->destroying)
            {
                wrappers.emplace_back(window->handle, window->nativeId);
            }
        }
    }
    for (const auto& [wrapper, nativeId] : wrappers)
    {
        ForeignInfo info;
        if (backend->WrapForeign(nativeId, info) && info.active)
        {
            return wrapper;
        }
    }
    return nullptr;
}
} // namespace

HWND GetActiveWindow()
{
    detail::ThreadContext& thread = detail::CurrentThread();
    const auto window = ActiveRecord(thread);
    // The thread's own active window comes first; the backend is asked about foreign ones only
    // when there is none.
    return window != nullptr ? window->handle : ActiveForeignWrapper(thread);
}

HWND GetDefaultOwnerWindow()
{
    HWND top = GetActiveWindow();
    if (top == nullptr)
    {
        const HWND last = detail::CurrentInput().lastInputWindow;
        std::lock_guard lock(detail::Layer().lock);
        detail::WindowRecord* const window = detail::FindLocked(last);
        if (window == nullptr || window->destroying || window->unlinked)
        {
            return nullptr;
        }
        // The last input may have gone to a child window, so this climbs to its root.
        top = detail::RootOf(window)->handle;
    }
    return GetLastActivePopup(top);
}
} // namespace wl

namespace wl::detail
{
void Activate(WindowRecord* window)
{
    ThreadContext& thread = *window->thread;
    const auto previous = ActiveRecord(thread);
    if (previous.get() == window)
    {
        return;
    }
    const auto keep = KeepAlive(window);
    // Must be read before the WM_ACTIVATE handlers below move the focus. HandBackActivation uses
    // it to restore the focus later.
    window->focusAtActivation = CurrentInput().focus;
    // Set before any message goes out, so handlers see the new window as active and activating it
    // again returns early.
    thread.active = window->handle;
    NoteActivated(window);
    if (previous != nullptr)
    {
        CallProcedure(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                      reinterpret_cast<LPARAM>(window->handle), MessageKind::Sent);
    }
    // The old window's handler may have destroyed the new one or activated
    // another.
    if (thread.active == window->handle && !window->destroying)
    {
        CallProcedure(keep, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0),
                      reinterpret_cast<LPARAM>(previous != nullptr ? previous->handle : nullptr),
                      MessageKind::Sent);
    }
}

void DeactivateHidden(WindowRecord* window)
{
    ThreadContext& thread = *window->thread;
    if (thread.active != window->handle)
    {
        return;
    }
    // Cleared before the message, so the handler no longer sees this window as active. No
    // successor is chosen here.
    thread.active = nullptr;
    CallProcedure(KeepAlive(window), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0, MessageKind::Sent);
}

void HandBackActivation(WindowRecord* window)
{
    ThreadContext& thread = *window->thread;
    if (thread.active != window->handle)
    {
        return;
    }
    // With no active window left, Activate finds no previous one and sends this window no
    // WA_INACTIVE.
    thread.active = nullptr;
    std::shared_ptr<WindowRecord> owner;
    {
        std::lock_guard lock(Layer().lock);
        WindowRecord* const found = FindLocked(window->owner);
        // The owner must be alive, visible, not foreign and on this thread. Otherwise the thread
        // is left with no active window.
        if (found == nullptr || found->destroying || found->foreign || found->thread != &thread ||
            (found->style & WS_VISIBLE) == 0)
        {
            return;
        }
        owner = KeepAlive(found);
    }
    if (!AcceptsInput(owner->handle))
    {
        return;
    }
    Activate(owner.get());
    // The owner's activation focused the owner itself; the window inside it
    // that had the focus gets it back.
    const HWND focus = window->focusAtActivation;
    bool inside = false;
    {
        std::lock_guard lock(Layer().lock);
        WindowRecord* const found = FindLocked(focus);
        // Looked up afresh, since the window may have died or moved to another parent since the
        // focus was recorded.
        inside = found != nullptr && found != owner.get() && found->thread == &thread &&
                 RootOf(found) == owner.get();
    }
    // Handlers may have activated something else meanwhile; the focus must not be pulled away from
    // it.
    if (inside && thread.active == owner->handle)
    {
        SetFocus(focus);
    }
}
} // namespace wl::detail

/*
 * Moves the keyboard focus between the calling thread's windows and activates top-level windows
 * along with it. The focus and the last active popups are kept as plain handles in the thread's
 * input state, so they are checked when read and a stale handle counts as none. SetFocus may call
 * Activate, whose messages may set the focus in turn, so state is read again after handlers have
 * run. The layer lock covers lookups and is released before window procedures are called.
 */
#include "windowing/core/Focus.h"

#include "windowing/core/Activation.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowTree.h"

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

// Null also for windows of other threads and those being destroyed. The shared pointer keeps the
// record valid while its procedure runs without the lock.
std::shared_ptr<WindowRecord> FocusableRecord(HWND hwnd)
{
    std::lock_guard lock(Layer().lock);
    WindowRecord* const window = detail::FindLocked(hwnd);
    if (window == nullptr || window->destroying || window->thread != &detail::CurrentThread())
    {
        return nullptr;
    }
    return detail::KeepAlive(window);
}

// The top-level window holding the window when it may be activated: shown,
// our own and not yet active.
std::shared_ptr<WindowRecord> InactiveRoot(HWND hwnd)
{
    std::lock_guard lock(Layer().lock);
    WindowRecord* const window = detail::FindLocked(hwnd);
    if (window == nullptr)
    {
        return nullptr;
    }
    WindowRecord* const root = detail::RootOf(window);
    if (root->foreign || root->messageOnly || root->destroying || (root->style & WS_VISIBLE) == 0 ||
        root->thread->active == root->handle)
    {
        return nullptr;
    }
    return detail::KeepAlive(root);
}
} // namespace

HWND SetFocus(HWND hwnd)
{
    detail::ThreadInput& input = detail::CurrentInput();
    HWND old = GetFocus();
    if (hwnd == nullptr)
    {
        // Cleared before WM_KILLFOCUS, so that a handler calling GetFocus no longer sees the
        // window that is losing it.
        input.focus = nullptr;
        if (const auto lost = FocusableRecord(old))
        {
            detail::CallProcedure(lost, WM_KILLFOCUS, 0, 0, MessageKind::Sent);
        }
        return old;
    }
    if (detail::OwnWindow(hwnd) == nullptr || !detail::AcceptsInput(hwnd))
    {
        return nullptr;
    }
    if (hwnd == old)
    {
        return old;
    }
    if (const auto root = InactiveRoot(hwnd))
    {
        detail::Activate(root.get());
        // Activation may have moved the focus already, as the default handling of WM_ACTIVATE
        // calls SetFocus. The old focus is therefore read again, and if it is now the wanted
        // window nothing is left to do.
        old = GetFocus();
        if (hwnd == old)
        {
            return old;
        }
    }
    input.focus = nullptr;
    if (const auto lost = FocusableRecord(old))
    {
        detail::CallProcedure(lost, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0, MessageKind::Sent);
    }
    // The old window's handler may have destroyed or disabled the new one.
    const auto gained = FocusableRecord(hwnd);
    if (gained == nullptr || !detail::AcceptsInput(hwnd))
    {
        return old;
    }
    // Stored before WM_SETFOCUS goes out, so that the handler finds its own window in GetFocus.
    input.focus = hwnd;
    {
        std::lock_guard lock(Layer().lock);
        detail::RootOf(gained.get())->treeFocus = hwnd;
    }
    detail::CallProcedure(gained, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0, MessageKind::Sent);
    return old;
}

HWND GetFocus()
{
    const HWND focus = detail::CurrentInput().focus;
    return FocusableRecord(focus) != nullptr ? focus : nullptr;
}

HWND GetLastActivePopup(HWND hwnd)
{
    const detail::ThreadInput& input = detail::CurrentInput();
    const auto found = input.lastActivePopups.find(hwnd);
    // The entry may name a popup that has since been destroyed, hidden or disabled. It is tested
    // at each read, and the window itself is the answer when it fails.
    if (found == input.lastActivePopups.end() || FocusableRecord(found->second) == nullptr ||
        IsWindowVisible(found->second) == 0 || !detail::AcceptsInput(found->second))
    {
        return hwnd;
    }
    return found->second;
}
} // namespace wl

namespace wl::detail
{
void NoteActivated(WindowRecord* window)
{
    ThreadInput& input = CurrentInput();
    std::lock_guard lock(Layer().lock);
    // Owner chains are short; the bound only guards against a cycle.
    int links = 0;
    for (WindowRecord* owner = FindLocked(window->owner); owner != nullptr && links < 64;
         owner = FindLocked(owner->owner), ++links)
    {
        // If B is owned by A and A by M, activating B stores B for both A and M. A later
        // activation in the same chain replaces the entry.
        input.lastActivePopups[owner->handle] = window->handle;
    }
}

void ActivateOnClick(HWND hwnd)
{
    // Popups that work for another window (lists, menus) leave it active.
    const auto root = InactiveRoot(hwnd);
    if (root != nullptr && (root->exStyle & WS_EX_NOACTIVATE) == 0)
    {
        Activate(root.get());
    }
}

void RaiseEnabledPopup(HWND disabled)
{
    const HWND popup = GetLastActivePopup(disabled);
    // The same handle coming back means that there is no popup to raise.
    if (popup == disabled)
    {
        return;
    }
    BringWindowToTop(popup);
    // Looked up after the raise, so that a popup gone by then is not activated.
    if (const auto record = FocusableRecord(popup))
    {
        Activate(record.get());
    }
}
} // namespace wl::detail

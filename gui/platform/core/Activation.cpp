/*
 * Keeps track of each thread's active window and tells windows of changes with WM_ACTIVATE. The
 * thread stores only a handle, which is looked up again at each use, so a destroyed window reads
 * as none.
 */
#include "gui/platform/core/Activation.h"

#include "gui/platform/core/Focus.h"
#include "gui/platform/core/LayerState.h"
#include "gui/platform/core/Messages.h"
#include "gui/platform/core/ThreadContext.h"

namespace wl
{
namespace
{
// The live record of the thread's active window, or null.
std::shared_ptr<detail::WindowRecord> ActiveRecord(detail::ThreadContext& thread)
{
    std::lock_guard lock(detail::Layer().lock);
    detail::WindowRecord* const window = detail::FindLocked(thread.active);
    if (window == nullptr || window->destroying || window->unlinked || window->thread != &thread)
    {
        return nullptr;
    }
    return detail::KeepAlive(window);
}
} // namespace

HWND GetActiveWindow()
{
    const auto window = ActiveRecord(detail::CurrentThread());
    return window != nullptr ? window->handle : nullptr;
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
    // Stored before any message is sent, so handlers already see the new active window and the
    // check below can notice a further change.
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
        // The new window is told which one it replaced, or null if none was active.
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
    // Cleared first, so that the handler finds no active window, or may activate another without
    // it being overwritten here.
    thread.active = nullptr;
    CallProcedure(KeepAlive(window), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0, MessageKind::Sent);
}
} // namespace wl::detail

/*
 * Creates and destroys windows and answers basic questions about them. A window is a shared record
 * registered in the layer's table, its window map and its tree, all changed under the layer lock,
 * while window procedures are called after that lock is released. Creation registers the record
 * first and then sends the creation messages. Destruction on the owning thread sends WM_DESTROY
 * down the tree, then WM_NCDESTROY from the leaves up, tearing down each record after its last
 * message. Destruction from another thread only unlinks the handles and queues the records, which
 * the owning thread later finishes in ProcessPendingDestroys.
 */
#include "windowing/core/Window.h"

#include "windowing/core/Activation.h"
#include "windowing/core/Compositor.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/GdiBridge.h"
#include "windowing/core/Handles.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/WindowTree.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

// Flags the whole subtree, so that a DestroyWindow call on a child from a handler returns at once
// and Unlink leaves these windows alone. The caller holds the layer lock.
void MarkDestroying(WindowRecord* window)
{
    window->destroying = true;
    for (WindowRecord* child : window->children)
    {
        MarkDestroying(child);
    }
}

// Takes a snapshot that holds references, because the handlers run while the caller loops may
// destroy or move children and so change the live list.
std::vector<std::shared_ptr<WindowRecord>> ChildrenOf(WindowRecord* window)
{
    std::lock_guard lock(Layer().lock);
    std::vector<std::shared_ptr<WindowRecord>> children;
    for (WindowRecord* child : window->children)
    {
        children.push_back(detail::KeepAlive(child));
    }
    return children;
}

// Parents hear WM_DESTROY before their children.
void SendDestroy(const std::shared_ptr<WindowRecord>& window)
{
    detail::CallProcedure(window, WM_DESTROY, 0, 0, MessageKind::Sent);
    for (const auto& child : ChildrenOf(window.get()))
    {
        // Checked again for each child, since an earlier handler may have given it another parent
        // or finished its destruction.
        if (child != nullptr && child->parent == window.get() && !child->ncDestroyed)
        {
            SendDestroy(child);
        }
    }
}

// Takes the window out of every registry; its record lives on while
// dispatches still hold it.
void TearDown(WindowRecord* window)
{
    // ProcessPendingDestroys skips a queued record that has this flag, so the class count is not
    // lowered twice.
    window->ncDestroyed = true;
    {
        detail::LayerState& layer = Layer();
        std::lock_guard lock(layer.lock);
        detail::RemoveFromTreeLocked(window);
        const std::uint64_t id = detail::IdFromHandle(window->handle);
        layer.table.Remove(id);
        // Balances the increment in CreateWindowEx.
        --window->windowClass->windows;
        window->properties.clear();
        layer.windows.erase(id);
    }
    detail::PurgePosted(*window->thread, window->handle);
    detail::PurgeTimers(*window->thread, window->handle);
    detail::AnswerQueuedSends(*window->thread, window->handle);
    detail::ReleaseComposition(window);
    if (detail::IGdiBridge* const gdi = detail::GdiBridge())
    {
        gdi->WindowDestroyed(window->handle);
    }
}

// Children go first, so a parent's WM_NCDESTROY comes when the children from the snapshot that
// still belonged to it are gone.
void SendNcDestroy(const std::shared_ptr<WindowRecord>& window)
{
    for (const auto& child : ChildrenOf(window.get()))
    {
        if (child != nullptr && child->parent == window.get() && !child->ncDestroyed)
        {
            SendNcDestroy(child);
        }
    }
    // Sent before TearDown, while the handle is still registered and the handler can use it.
    detail::CallProcedure(window, WM_NCDESTROY, 0, 0, MessageKind::Sent);
    TearDown(window.get());
}

// Another thread's window: gone for everyone at once (with its subtree and
// owned windows); its own thread tears it down at its next pump. Windows
// their own thread is already destroying are left to it, so that they get
// the rest of their messages. The caller holds the layer lock.
void Unlink(WindowRecord* window, std::vector<std::shared_ptr<WindowRecord>>& unlinked)
{
    detail::LayerState& layer = Layer();
    if (window->unlinked.load() || window->destroying)
    {
        return;
    }
    // Set before the recursion, so a window reached again through its parent or owner is not
    // collected twice.
    window->unlinked = true;
    const std::uint64_t id = detail::IdFromHandle(window->handle);
    // The reference must be copied before the map entry is erased below, or the record could die
    // while it is still in use here.
    unlinked.push_back(layer.windows[id]);
    layer.table.Remove(id);
    layer.windows.erase(id);
    for (WindowRecord* child : window->children)
    {
        Unlink(child, unlinked);
    }
    std::vector<WindowRecord*> owned;
    for (WindowRecord* topLevel : layer.topLevels)
    {
        // Owned windows of other threads are left out, because all the collected records go to one
        // thread's pendingDestroys.
        if (topLevel->owner == window->handle && topLevel->thread == window->thread)
        {
            owned.push_back(topLevel);
        }
    }
    for (WindowRecord* ownedWindow : owned)
    {
        Unlink(ownedWindow, unlinked);
    }
}

// DestroyWindow calls this with the layer lock held and it is locked again here, so that lock has
// to be recursive.
BOOL DestroyFromOtherThread(HWND hwnd)
{
    std::vector<std::shared_ptr<WindowRecord>> unlinked;
    detail::ThreadContext* thread = nullptr;
    {
        std::lock_guard lock(Layer().lock);
        WindowRecord* const window = detail::FindLocked(hwnd);
        if (window == nullptr)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = window->thread;
        Unlink(window, unlinked);
    }
    // Nothing is collected when the owning thread is already destroying the window; that counts as
    // success.
    if (unlinked.empty())
    {
        return 1;
    }
    {
        std::lock_guard lock(thread->mutex);
        // Keeps the order of Unlink, parents before children, on which ProcessPendingDestroys
        // relies.
        thread->pendingDestroys.insert(thread->pendingDestroys.end(), unlinked.begin(), unlinked.end());
    }
    for (const auto& window : unlinked)
    {
        detail::AnswerQueuedSends(*thread, window->handle);
    }
    // Only after the records are queued, so that the woken thread finds them.
    thread->Wake();
    return 1;
}

// Returns handles, not records: DestroyWindow looks each one up again, so a window that vanished
// in between does no harm.
std::vector<HWND> OwnedWindowsOf(HWND owner)
{
    std::lock_guard lock(Layer().lock);
    std::vector<HWND> owned;
    for (WindowRecord* topLevel : Layer().topLevels)
    {
        if (topLevel->owner == owner && !topLevel->destroying)
        {
            owned.push_back(topLevel->handle);
        }
    }
    return owned;
}
} // namespace

// Works in two phases: the record is checked, filled and registered under the layer lock, then the
// messages go out without it in the order WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE. A failure in
// the first phase returns before anything is registered, so it needs no clean-up; a refusal in the
// second goes through DestroyWindow.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    if (className == nullptr)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto window = std::make_shared<WindowRecord>();
    {
        detail::LayerState& layer = Layer();
        std::lock_guard lock(layer.lock);
        window->windowClass = detail::FindClassLocked(className, instance);
        if (window->windowClass == nullptr)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Tested before the lookup, because HWND_MESSAGE is a marker and not the handle of a
        // window.
        if (parent == HWND_MESSAGE)
        {
            window->messageOnly = true;
        }
        else if (parent != nullptr)
        {
            WindowRecord* const parentWindow = detail::FindLocked(parent);
            if (parentWindow == nullptr)
            {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if ((style & WS_CHILD) != 0)
            {
                // A child must be created on its parent's thread, since destruction walks the
                // whole subtree from one thread.
                if (parentWindow->thread != &thread)
                {
                    detail::Misuse(ERROR_ACCESS_DENIED);
                    return nullptr;
                }
                window->parent = parentWindow;
            }
            else
            {
                // The owner is the top-level window above the given one: naming a button as parent
                // makes the button's root window the owner.
                window->owner = detail::RootOf(parentWindow)->handle;
            }
        }
        else if ((style & WS_CHILD) != 0)
        {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        const std::uint64_t id = layer.table.AllocateId();
        if (id == 0)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        thread.EnsureRing();
        window->handle = detail::HandleFromId<HWND>(id);
        window->thread = &thread;
        window->procedure = window->windowClass->procedure;
        window->instance = instance;
        // WS_VISIBLE is held back until ShowWindow at the end, so the window is not marked visible
        // during its creation messages; the CREATESTRUCT still shows the requested style.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->dpiAwareness = detail::CurrentAwarenessValue();
        // For a child the menu argument carries the control id instead of a menu.
        window->controlId =
            (style & WS_CHILD) != 0 ? static_cast<LONG_PTR>(reinterpret_cast<std::intptr_t>(menu)) : 0;
        window->spyName =
            windowName != nullptr && *windowName != '\0' ? windowName : window->windowClass->name;
        // Each default is replaced by 0 on its own and negative sizes become 0. For x
        // CW_USEDEFAULT, y 20, width 100 and height -5 the rectangle is {0, 20, 100, 20}.
        const int left = x == CW_USEDEFAULT ? 0 : x;
        const int top = y == CW_USEDEFAULT ? 0 : y;
        const int cx = width == CW_USEDEFAULT ? 0 : std::max(width, 0);
        const int cy = height == CW_USEDEFAULT ? 0 : std::max(height, 0);
        window->rect = window->messageOnly ? RECT{} : RECT{left, top, left + cx, top + cy};
        layer.windows[id] = window;
        // From here on IsWindow finds the handle, so handlers can use it during WM_NCCREATE.
        layer.table.Insert(id, &thread);
        ++window->windowClass->windows;
        detail::InsertIntoTreeLocked(window.get());
    }
    const HWND hwnd = window->handle;
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    // Position and size come from the stored rectangle, so handlers see the values after defaults
    // and clamping.
    create.x = window->rect.left;
    create.y = window->rect.top;
    create.cx = window->rect.right - window->rect.left;
    create.cy = window->rect.bottom - window->rect.top;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    const auto createParam = reinterpret_cast<LPARAM>(&create);
    // The two messages refuse differently, 0 for WM_NCCREATE and -1 for WM_CREATE, and a refused
    // WM_NCCREATE keeps WM_CREATE from being sent. The last test catches a handler that destroyed
    // its own window.
    if (detail::CallProcedure(window, WM_NCCREATE, 0, createParam, MessageKind::Sent) == 0 ||
        detail::CallProcedure(window, WM_CREATE, 0, createParam, MessageKind::Sent) == -1 ||
        window->destroying)
    {
        DestroyWindow(hwnd);
        return nullptr;
    }
    const SIZE client = detail::ClientSize(*window);
    const POINT origin = detail::ClientOrigin(*window);
    detail::CallProcedure(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy),
                          MessageKind::Sent);
    detail::CallProcedure(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y), MessageKind::Sent);
    if ((style & WS_VISIBLE) != 0 && !window->destroying)
    {
        ShowWindow(hwnd, SW_SHOW);
    }
    // The handlers of the later messages may have destroyed the window too; the local reference
    // keeps the record readable for this test.
    return window->destroying ? nullptr : hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    std::shared_ptr<WindowRecord> window;
    {
        std::lock_guard lock(Layer().lock);
        WindowRecord* const record = detail::FindLocked(hwnd);
        if (record == nullptr)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (record->thread != &thread)
        {
            return DestroyFromOtherThread(hwnd);
        }
        // This reference keeps the record alive past TearDown, which drops the one in the window
        // map.
        window = detail::KeepAlive(record);
        // Set under the lock: another thread's DestroyWindow reads it.
        if (window->destroying)
        {
            return 1;
        }
        window->destroying = true;
    }
    // Owned windows are destroyed completely before their owner gets its first destruction
    // message.
    for (const HWND owned : OwnedWindowsOf(hwnd))
    {
        DestroyWindow(owned);
    }
    detail::ReleaseInputOf(window.get());
    {
        std::lock_guard lock(Layer().lock);
        // The window itself is already marked; this reaches its children, as they stand after the
        // handlers of the owned windows have run.
        MarkDestroying(window.get());
        // Remembered before the bit is cleared, because the repaint needs to know whether the
        // window was showing.
        const bool wasVisible = (window->style & WS_VISIBLE) != 0;
        window->style &= ~WS_VISIBLE;
        detail::RepaintAfterChangeLocked(window.get(), window->rect, wasVisible);
    }
    detail::HandBackActivation(window.get());
    // Two full passes: the whole subtree gets WM_DESTROY before the first WM_NCDESTROY, so during
    // WM_DESTROY the handlers can still reach their children.
    SendDestroy(window);
    SendNcDestroy(window);
    return 1;
}

// Asks the table alone, so a window unlinked by another thread stops counting at once, even while
// its record awaits teardown.
BOOL IsWindow(HWND hwnd)
{
    return Layer().table.Find(detail::IdFromHandle(hwnd)) != nullptr ? 1 : 0;
}

// Answers 0 for an unknown handle and then leaves processId unwritten.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    detail::ThreadContext* const thread = Layer().table.Find(detail::IdFromHandle(hwnd));
    if (thread == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId != nullptr)
    {
        *processId = static_cast<DWORD>(getpid());
    }
    return thread->threadId;
}

DWORD GetCurrentThreadId()
{
    return detail::CurrentThread().threadId;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(hwnd, message, wParam, lParam) : 0;
}
} // namespace wl

namespace wl::detail
{
// Finishes what Unlink began, on the owning thread. The handles have already left the table and
// the map, so only the tree, class count, queues and bridge remain, and no destruction messages
// are sent.
void ProcessPendingDestroys(ThreadContext& thread)
{
    std::vector<std::shared_ptr<WindowRecord>> pending;
    {
        std::lock_guard lock(thread.mutex);
        // Swapping empties the shared list in one step, so the thread's mutex is not held during
        // the teardown and never together with the layer lock.
        pending.swap(thread.pendingDestroys);
    }
    std::vector<std::shared_ptr<WindowRecord>> deferred;
    // Children were unlinked after their parent: the reverse order tears
    // them down first.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        const std::shared_ptr<WindowRecord>& window = *it;
        if (window->ncDestroyed)
        {
            // Torn down by its own destruction meanwhile.
            continue;
        }
        {
            std::lock_guard lock(Layer().lock);
            if (!window->children.empty())
            {
                // A child its own thread is still destroying needs its
                // parent until it is done.
                deferred.push_back(window);
                continue;
            }
            window->ncDestroyed = true;
            RemoveFromTreeLocked(window.get());
            --window->windowClass->windows;
            window->properties.clear();
        }
        PurgePosted(thread, window->handle);
        PurgeTimers(thread, window->handle);
        ReleaseComposition(window.get());
        if (IGdiBridge* const gdi = GdiBridge())
        {
            gdi->WindowDestroyed(window->handle);
        }
    }
    if (!deferred.empty())
    {
        std::lock_guard lock(thread.mutex);
        // The deferred records were gathered children first, so they go back reversed. With A, its
        // child B and B's child C still held by a destruction, the loop defers B, then A, and
        // stores A, B ahead of newer entries.
        thread.pendingDestroys.insert(thread.pendingDestroys.begin(), deferred.rbegin(), deferred.rend());
    }
}

// Handles are collected under the lock and destroyed after it is released, since handlers run and
// change these lists. Children are not listed, as they go with their roots.
void DestroyThreadWindows(ThreadContext& thread)
{
    ProcessPendingDestroys(thread);
    std::vector<HWND> roots;
    {
        std::lock_guard lock(Layer().lock);
        for (const auto* list : {&Layer().topLevels, &Layer().messageWindows})
        {
            for (WindowRecord* window : *list)
            {
                if (window->thread == &thread)
                {
                    roots.push_back(window->handle);
                }
            }
        }
    }
    for (const HWND root : roots)
    {
        // Destroying an earlier root may have taken this one along as an owned window.
        if (IsWindow(root))
        {
            DestroyWindow(root);
        }
    }
}
} // namespace wl::detail

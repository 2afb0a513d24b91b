/*
 * Gives native windows of other programs a record in the window tree, so that our windows can live
 * inside them, and applies what the window system reports to that tree. WrapForeignWindow makes
 * one wrapper per thread and native window, whose procedure hands keys back to the backend.
 * ApplyForeignEvents polls the backend and routes each event to a wrapper or, for root events, to
 * a top-level window of our own. Records are changed under the layer lock, and messages go out
 * after it is released.
 */
#include "windowing/core/ForeignWindow.h"

#include "windowing/core/Activation.h"
#include "windowing/core/Backend.h"
#include "windowing/core/Compositor.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/Keymap.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Utf8.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"

#include <vector>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

// Keys that reach a foreign window (our windows pass on what they do not
// handle) go on to its program, so that the host's shortcuts keep working.
LRESULT ForeignProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (!down && message != WM_KEYUP && message != WM_SYSKEYUP)
    {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    Backend* const backend = Layer().backend.load();
    std::uint64_t nativeId = 0;
    {
        std::lock_guard lock(Layer().lock);
        const WindowRecord* const window = detail::FindLocked(hwnd);
        nativeId = window != nullptr ? window->nativeId : 0;
    }
    // The native id was copied out under the lock, so the backend is called without it. An id of 0
    // means no native window to forward to, and the key ends here.
    if (backend == nullptr || nativeId == 0)
    {
        return 0;
    }
    KeyEvent key;
    key.virtualKey = static_cast<UINT>(wParam & 0xFF);
    // The scan code sits in bits 16 to 23 of lParam: 0x001E0001 gives 0x1E.
    key.scanCode = static_cast<UINT>(lParam >> 16) & 0xFF;
    key.down = down;
    // Bit 30 tells that the key was down before the message. It is set on releases as well, so it
    // means a repeat just for presses.
    key.repeat = down && (lParam & (LPARAM{1} << 30)) != 0;
    const std::pair<UINT, UINT> modifiers[] = {
        {VK_SHIFT, kModifierShift}, {VK_CONTROL, kModifierControl}, {VK_MENU, kModifierAlt}};
    BYTE keys[256];
    GetKeyboardState(keys);
    for (const auto& [virtualKey, modifier] : modifiers)
    {
        // The high bit of a state byte means that the key is held; the low bit is the toggle state
        // and does not matter here.
        if ((keys[virtualKey] & 0x80) != 0)
        {
            key.modifiers |= modifier;
        }
    }
    wchar_t character[2] = {};
    // Exactly 1 means a single UTF-16 unit, which can be widened to a code point as it is. Dead
    // keys, keys without a character and surrogate pairs give other results and leave the text
    // empty, as do releases.
    if (down && ToUnicode(key.virtualKey, key.scanCode, keys, character, 2, 0) == 1)
    {
        key.text = detail::EncodeUtf8(static_cast<char32_t>(character[0]));
    }
    backend->ForwardKey(nativeId, key);
    return 0;
}

std::shared_ptr<detail::WindowClassRecord> ForeignClass()
{
    // Built at the first call and shared by the wrappers of all threads; the language guarantees
    // that a function's static is initialised once even when threads race.
    static const auto windowClass = []
    {
        auto record = std::make_shared<detail::WindowClassRecord>();
        record->name = "ForeignWindow";
        record->procedure = &ForeignProcedure;
        return record;
    }();
    return windowClass;
}

// The calling thread's wrapper of the native window; the caller holds the
// layer lock.
WindowRecord* FindWrapperLocked(detail::ThreadContext& thread, std::uint64_t nativeId)
{
    for (WindowRecord* window : Layer().topLevels)
    {
        // A wrapper being destroyed does not match, so the native window can be wrapped again
        // meanwhile.
        if (window->foreign && window->nativeId == nativeId && window->thread == &thread &&
            !window->destroying)
        {
            return window;
        }
    }
    return nullptr;
}
} // namespace

HWND WrapForeignWindow(std::uint64_t nativeId)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    Backend* const backend = Layer().backend.load();
    ForeignInfo info;
    // The backend is asked before the lock is taken, on repeated calls too. If a wrapper already
    // exists, its handle is returned and the new information is dropped.
    if (backend == nullptr || !backend->WrapForeign(nativeId, info))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    detail::LayerState& layer = Layer();
    std::lock_guard lock(layer.lock);
    if (WindowRecord* const existing = FindWrapperLocked(thread, nativeId))
    {
        return existing->handle;
    }
    const std::uint64_t id = layer.table.AllocateId();
    if (id == 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Done before the id enters the handle table with this thread as its owner.
    thread.EnsureRing();
    auto window = std::make_shared<WindowRecord>();
    window->handle = detail::HandleFromId<HWND>(id);
    window->windowClass = ForeignClass();
    window->thread = &thread;
    window->procedure = window->windowClass->procedure;
    window->style = WS_VISIBLE;
    window->spyName = "ForeignWindow";
    window->foreign = true;
    window->nativeId = nativeId;
    window->rect = info.rect;
    layer.windows[id] = window;
    layer.table.Insert(id, &thread);
    ++window->windowClass->windows;
    // Linked in last, when the record is filled in. FindWrapperLocked searches the top-level list,
    // so this step is what makes the next call for the same native window return this handle.
    detail::InsertIntoTreeLocked(window.get());
    return window->handle;
}
} // namespace wl

namespace wl::detail
{
namespace
{
// The thread's top-level root with the native window, or null.
std::shared_ptr<WindowRecord> FindRoot(ThreadContext& thread, std::uint64_t nativeId)
{
    std::lock_guard lock(Layer().lock);
    for (WindowRecord* top : Layer().topLevels)
    {
        // Wrappers have a native id too, so they are passed over here to keep root events on our
        // own windows.
        if (top->thread == &thread && !top->foreign && !top->destroying && NativeIdLocked(*top) == nativeId)
        {
            return KeepAlive(top);
        }
    }
    return nullptr;
}

// WM_MOVE and WM_SIZE for what changed since, and the DPI change when the
// window reached another monitor.
void NotifyMoved(const std::shared_ptr<WindowRecord>& window, RECT oldRect, POINT oldOrigin, SIZE oldSize)
{
    // The old values must have been taken before the record's rectangle changed. Where nothing
    // differs no message goes out, so an event that repeats the current place stays silent.
    const SIZE size = ClientSize(*window);
    const POINT origin = ClientOrigin(*window);
    if (origin.x != oldOrigin.x || origin.y != oldOrigin.y)
    {
        CallProcedure(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y), MessageKind::Sent);
    }
    if (size.cx != oldSize.cx || size.cy != oldSize.cy)
    {
        CallProcedure(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy), MessageKind::Sent);
    }
    // Last, so that the window has heard of its new place and size before a DPI change asks it to
    // resize.
    AfterWindowMoved(window, oldRect);
}

// The window manager moved or sized a top-level root of the thread: its
// client area is at the event's rectangle now. The native window is already
// there, so nothing is configured back.
void ApplyRootMoved(ThreadContext& thread, const ForeignEvent& event)
{
    const std::shared_ptr<WindowRecord> root = FindRoot(thread, event.nativeId);
    if (root == nullptr)
    {
        return;
    }
    RECT oldRect;
    POINT oldOrigin{};
    SIZE oldSize{};
    {
        std::lock_guard lock(Layer().lock);
        oldRect = root->rect;
        oldOrigin = ClientOrigin(*root);
        oldSize = ClientSize(*root);
        // The event gives the client area while the record keeps the whole window, so position and
        // size change by the differences and the frame keeps its width. Take a window (100, 100)
        // to (420, 340) with a 300 by 200 client at (110, 130), and an event of (160, 130) to
        // (560, 330): dx is 50, dy 0 and the width grows by 100, which gives (150, 100) to (570,
        // 340).
        const LONG dx = event.rect.left - oldOrigin.x;
        const LONG dy = event.rect.top - oldOrigin.y;
        root->rect = RECT{oldRect.left + dx, oldRect.top + dy,
                          oldRect.right + dx + (event.rect.right - event.rect.left - oldSize.cx),
                          oldRect.bottom + dy + (event.rect.bottom - event.rect.top - oldSize.cy)};
        if (root->composition != nullptr)
        {
            // Takes the client rectangle from the event, not the window rectangle worked out
            // above.
            root->composition->presentedRect = event.rect;
        }
    }
    NotifyMoved(root, oldRect, oldOrigin, oldSize);
    // The size is read again because the handlers may have changed it. A mere move leaves the
    // content valid and skips the repaint.
    if (ClientSize(*root).cx != oldSize.cx || ClientSize(*root).cy != oldSize.cy)
    {
        InvalidateRect(root->handle, nullptr, 1);
    }
}

// The window system's focus moved to or away from a top-level root of the
// thread.
void ApplyRootFocus(ThreadContext& thread, const ForeignEvent& event)
{
    const std::shared_ptr<WindowRecord> root = FindRoot(thread, event.nativeId);
    if (root == nullptr)
    {
        return;
    }
    if (event.type == ForeignEvent::Type::RootFocused)
    {
        // A hidden root is not activated, even if the window system reports the focus on it.
        if ((root->style & WS_VISIBLE) != 0)
        {
            Activate(root.get());
        }
    }
    else
    {
        DeactivateHidden(root.get());
    }
}
} // namespace

void ApplyForeignEvents(ThreadContext& thread)
{
    Backend* const backend = Layer().backend.load();
    if (backend == nullptr)
    {
        return;
    }
    std::vector<ForeignEvent> events;
    // Collected into a local list first, so the handlers run by the loop below do not touch what
    // it walks over.
    backend->PollForeignEvents(events);
    for (const ForeignEvent& event : events)
    {
        if (event.type == ForeignEvent::Type::SystemDpiChanged)
        {
            // Applies to the thread's roots as a whole, so no native id is looked up.
            AfterSystemDpiChanged(thread, event.oldDpi, event.newDpi);
            continue;
        }
        if (event.type == ForeignEvent::Type::RootFocused || event.type == ForeignEvent::Type::RootUnfocused)
        {
            ApplyRootFocus(thread, event);
            continue;
        }
        if (event.type == ForeignEvent::Type::RootMoved)
        {
            ApplyRootMoved(thread, event);
            continue;
        }
        std::shared_ptr<WindowRecord> wrapper;
        SIZE oldSize{};
        POINT oldOrigin{};
        RECT oldRect;
        {
            std::lock_guard lock(Layer().lock);
            WindowRecord* const found = FindWrapperLocked(thread, event.nativeId);
            // The thread has no live wrapper for this native window, so the event does not concern
            // it.
            if (found == nullptr)
            {
                continue;
            }
            wrapper = KeepAlive(found);
            // The old geometry is taken in the same hold of the lock, before the rectangle is
            // replaced, because NotifyMoved compares against it.
            oldSize = ClientSize(*found);
            oldOrigin = ClientOrigin(*found);
            oldRect = found->rect;
            if (event.type == ForeignEvent::Type::Moved)
            {
                found->rect = event.rect;
            }
        }
        if (event.type == ForeignEvent::Type::Destroyed)
        {
            // Called after the lock is released, since destroying a window sends messages. The
            // wrapper is gone afterwards, so the move notification is skipped.
            DestroyWindow(wrapper->handle);
            continue;
        }
        NotifyMoved(wrapper, oldRect, oldOrigin, oldSize);
    }
}
} // namespace wl::detail

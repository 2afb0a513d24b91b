/*
 * Stores and reads the per-window data that programs attach or adjust: named properties and the
 * indexed window values. Each public call first resolves the handle with OwnWindow, gives up with
 * 0 or null if that fails, and then works on the record under the layer lock. Style writes take a
 * path of their own through WriteStyle, because they may have to send WM_SIZE and do so after the
 * lock is released.
 */
#include "windowing/core/WindowProps.h"

#include "windowing/core/Atoms.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/TreeInternals.h"

#include <algorithm>

namespace wl
{
namespace
{
using detail::Layer;
using detail::WindowRecord;

// State bits that a style write leaves alone. Writing 0 to a visible child still leaves WS_VISIBLE
// and WS_CHILD set; ShowWindow and EnableWindow change the first two together with their messages.
constexpr DWORD kStylesKept = WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_POPUP;

// Linear search that answers end() for a missing key. The caller holds the layer lock for as long
// as it uses the iterator.
auto FindProperty(WindowRecord* window, const std::string& key)
{
    return std::find_if(window->properties.begin(), window->properties.end(),
                        [&](const auto& property) { return property.first == key; });
}

// Applies a style write and answers the previous value; WM_SIZE follows when
// the new frame changes the client size.
LONG_PTR WriteStyle(WindowRecord* window, int index, LONG_PTR value)
{
    SIZE before{};
    SIZE after{};
    LONG_PTR previous = 0;
    {
        std::lock_guard lock(Layer().lock);
        // Both client sizes are measured under the same lock as the write, so the difference comes
        // from this change alone.
        before = detail::ClientSize(*window);
        const auto bits = static_cast<DWORD>(value);
        if (index == GWL_STYLE)
        {
            previous = window->style;
            window->style = (window->style & kStylesKept) | (bits & ~kStylesKept);
        }
        else
        {
            previous = window->exStyle;
            // The topmost bit stays as it was: the order of the top-level list depends on it, and
            // this write does not reorder that list.
            window->exStyle = (window->exStyle & WS_EX_TOPMOST) | (bits & ~WS_EX_TOPMOST);
        }
        after = detail::ClientSize(*window);
    }
    if (before.cx != after.cx || before.cy != after.cy)
    {
        // The handler may destroy the window, so KeepAlive holds the record during the call. The
        // previous value was read earlier and is not affected by what the handler does.
        detail::CallProcedure(detail::KeepAlive(window), WM_SIZE, SIZE_RESTORED,
                              MAKELPARAM(after.cx, after.cy), MessageKind::Sent);
    }
    return previous;
}
} // namespace

BOOL SetProp(HWND hwnd, const char* name, HANDLE data)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr || name == nullptr)
    {
        return 0;
    }
    const std::string key = detail::AtomKey(name);
    std::lock_guard lock(Layer().lock);
    const auto found = FindProperty(window, key);
    if (found != window->properties.end())
    {
        // Overwriting in place keeps each key at most once in the list, so RemoveProp can stop at
        // the first match.
        found->second = data;
    }
    else
    {
        window->properties.emplace_back(key, data);
    }
    return 1;
}

HANDLE GetProp(HWND hwnd, const char* name)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr || name == nullptr)
    {
        return nullptr;
    }
    const std::string key = detail::AtomKey(name);
    std::lock_guard lock(Layer().lock);
    const auto found = FindProperty(window, key);
    // Null means either that the property is missing or that null was stored under it.
    return found != window->properties.end() ? found->second : nullptr;
}

HANDLE RemoveProp(HWND hwnd, const char* name)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr || name == nullptr)
    {
        return nullptr;
    }
    const std::string key = detail::AtomKey(name);
    std::lock_guard lock(Layer().lock);
    const auto found = FindProperty(window, key);
    if (found == window->properties.end())
    {
        return nullptr;
    }
    // The value is copied first because the erase invalidates the iterator.
    const HANDLE data = found->second;
    window->properties.erase(found);
    return data;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(Layer().lock);
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        // A child answers its parent, a window without a parent its owner, the same choice that
        // GetParent makes.
        return reinterpret_cast<LONG_PTR>(window->parent != nullptr ? window->parent->handle : window->owner);
    case GWLP_ID:
        return window->controlId;
    case GWL_STYLE:
        return window->style;
    case GWL_EXSTYLE:
        return window->exStyle;
    case GWLP_USERDATA:
        return window->userData;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    WindowRecord* const window = detail::OwnWindow(hwnd);
    if (window == nullptr)
    {
        return 0;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
    {
        if (window->foreign)
        {
            // The host's windows keep their styles.
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        return WriteStyle(window, index, value);
    }
    std::lock_guard lock(Layer().lock);
    LONG_PTR previous = 0;
    switch (index)
    {
    case GWLP_WNDPROC:
        // Reading and replacing happen under one lock, so a subclassing caller gets exactly the
        // procedure it displaced and can chain to it with CallWindowProc.
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
    case GWLP_ID:
        previous = window->controlId;
        window->controlId = value;
        return previous;
    case GWLP_HWNDPARENT:
        // This index writes the owner, so a window that has a parent is refused.
        if (window->parent != nullptr)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // An owner chain that leads back to the window would never settle.
        for (HWND owner = reinterpret_cast<HWND>(value); owner != nullptr;)
        {
            // If A owns B, making B the owner of A starts the walk at B, reaches A and is refused.
            // A value of 0 skips the loop and clears the owner.
            const WindowRecord* const ownerWindow = detail::FindLocked(owner);
            if (ownerWindow == nullptr || ownerWindow == window)
            {
                SetLastError(ownerWindow == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
                return 0;
            }
            // A child has no owner of its own, so from there the walk goes on with the owner of
            // its root.
            owner = ownerWindow->parent != nullptr ? detail::RootOf(ownerWindow->parent)->owner
                                                   : ownerWindow->owner;
        }
        previous = reinterpret_cast<LONG_PTR>(window->owner);
        window->owner = reinterpret_cast<HWND>(value);
        // The new owner may lie above the window in the top-level list, so the order is put right
        // before the lock is released.
        detail::KeepOwnedAboveOwnersLocked();
        return previous;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}
} // namespace wl

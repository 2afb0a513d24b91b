/*
 * Keeps the list of window classes in the shared layer state: registering appends a record,
 * unregistering erases it, and lookups scan the list from the front. The layer lock guards the
 * list. FindClassLocked takes no lock itself, so its caller must hold it. Records are shared
 * pointers, so one obtained from a lookup stays readable after it has left the list.
 */
#include "windowing/core/WindowClass.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Styles.h"
#include "windowing/core/TreeInternals.h"

#include <string>

namespace wl
{
namespace
{
ATOM NewClassAtom()
{
    // The counter sticks at 0xFFFF instead of wrapping to 0, which is the failure answer of
    // RegisterClassEx. It has no lock of its own; the caller holds the layer lock.
    static ATOM next = 0xC000;
    return next == 0xFFFF ? next : next++;
}
} // namespace

ATOM RegisterClassEx(const WNDCLASSEX* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    for (const auto& existing : layer.classes)
    {
        // The same name under another instance is a different class, so both parts must match to
        // count as a duplicate.
        if (existing->instance == windowClass->hInstance &&
            detail::SameName(existing->name, windowClass->lpszClassName))
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto record = std::make_shared<detail::WindowClassRecord>();
    record->name = windowClass->lpszClassName;
    record->instance = windowClass->hInstance;
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->background = windowClass->hbrBackground;
    record->icon = windowClass->hIcon;
    record->smallIcon = windowClass->hIconSm;
    record->cursor = windowClass->hCursor;
    // A null menu name is stored as an empty string, since a std::string must not be built from a
    // null pointer.
    record->menuName = windowClass->lpszMenuName != nullptr ? windowClass->lpszMenuName : "";
    record->atom = NewClassAtom();
    layer.classes.push_back(record);
    return record->atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE instance)
{
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    for (auto it = layer.classes.begin(); it != layer.classes.end(); ++it)
    {
        // A null name matches nothing and ends in ERROR_CLASS_DOES_NOT_EXIST; it is tested before
        // the name is compared.
        if ((*it)->instance == instance && className != nullptr && detail::SameName((*it)->name, className))
        {
            if ((*it)->windows > 0)
            {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return 0;
            }
            layer.classes.erase(it);
            return 1;
        }
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return 0;
}

int GetClassName(HWND hwnd, char* buffer, int size)
{
    // HWND_MESSAGE is a marker without a window record, so it is answered before the lookup.
    if (hwnd == HWND_MESSAGE)
    {
        return detail::CopyUtf8("Message", buffer, size);
    }
    std::lock_guard lock(detail::Layer().lock);
    const detail::WindowRecord* const window = detail::FindLocked(hwnd);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return detail::CopyUtf8(window->windowClass->name, buffer, size);
}
} // namespace wl

namespace wl::detail
{
// An exact instance match wins at once, wherever it stands in the list; a class without an
// instance is merely remembered as the fallback. A module that registered its own "Edit" therefore
// gets that one, even if the shared "Edit" comes first.
std::shared_ptr<WindowClassRecord> FindClassLocked(const char* name, HINSTANCE instance)
{
    std::shared_ptr<WindowClassRecord> system;
    for (const auto& record : Layer().classes)
    {
        if (SameName(record->name, name))
        {
            if (record->instance == instance)
            {
                return record;
            }
            if (record->instance == nullptr)
            {
                system = record;
            }
        }
    }
    // Classes registered without an instance (the controls) serve every module.
    return system;
}
} // namespace wl::detail

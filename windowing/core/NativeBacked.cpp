/*
 * Answers which native window shows a window, and marks children that are to get a native window
 * of their own. Both work on the window record under the layer lock.
 */
#include "windowing/core/NativeBacked.h"

#include "windowing/core/Compositor.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowRecord.h"

namespace wl
{
std::uint64_t GetNativeWindowId(HWND hwnd)
{
    std::lock_guard lock(detail::Layer().lock);
    const detail::WindowRecord* const window = detail::FindLocked(hwnd);
    return window != nullptr ? detail::NativeIdLocked(*window) : 0;
}
} // namespace wl

namespace wl::detail
{
bool MakeNativeBacked(HWND hwnd, std::uint64_t visual)
{
    WindowRecord* const window = OwnWindow(hwnd);
    if (window == nullptr)
    {
        return false;
    }
    std::lock_guard lock(Layer().lock);
    // Only a request is recorded here, so a window that already has a native id is refused.
    if ((window->style & WS_CHILD) == 0 || window->foreign || window->nativeId != 0)
    {
        return false;
    }
    window->nativeBacked = true;
    window->nativeVisual = visual;
    return true;
}
} // namespace wl::detail

/*
 * Has the back-end grab input for the root that a popup belongs to, and lets it go again.
 */
#include "gui/platform/core/PopupGrab.h"

#include "gui/platform/core/Backend.h"
#include "gui/platform/core/Compositor.h"
#include "gui/platform/core/LayerState.h"
#include "gui/platform/core/ThreadContext.h"
#include "gui/platform/core/WindowRecord.h"

#include <cstdint>
#include <mutex>

namespace wl::detail
{
bool GrabForPopup(HWND popup)
{
    Backend* const backend = Layer().backend.load();
    if (backend == nullptr)
    {
        return false;
    }
    // A popup shown just now may have no native window yet. Presenting realizes it; otherwise the
    // id could still be 0 and the grab would fail.
    PresentDirtyRoots(CurrentThread());
    std::uint64_t nativeId = 0;
    {
        std::lock_guard lock(Layer().lock);
        WindowRecord* const window = FindLocked(popup);
        WindowRecord* const root = window != nullptr ? CompositionRootOf(window) : nullptr;
        if (root != nullptr)
        {
            nativeId = NativeIdLocked(*root);
        }
    }
    // Called after the layer lock is released.
    return nativeId != 0 && backend->Grab(nativeId);
}

void ReleasePopupGrab()
{
    if (Backend* const backend = Layer().backend.load())
    {
        backend->Ungrab();
    }
}
} // namespace wl::detail

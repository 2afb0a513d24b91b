/*
 * Resolves a popup to the native window of its composition root and has the back-end grab input
 * for it; the release needs no window and goes straight to the back-end.
 */
#include "windowing/core/PopupGrab.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Compositor.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/WindowRecord.h"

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
    // Comes before the lookup, because a root not yet realised has no native id to grab.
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
    // The id was copied out, so the back-end is called without the layer lock.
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

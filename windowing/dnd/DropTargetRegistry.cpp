/*
 * Keeps the process-wide map from windows to their drop targets and finds the target for a screen
 * point. Registering stores a reference, revoking gives it back, and lookups climb from the window
 * under the pointer to a registered ancestor. Nothing here is told when a window is destroyed;
 * instead registration, lookup and ForgetDeadTargets sweep out entries whose window is gone. What
 * is left goes when the layer runs ReleaseEveryTarget.
 */
#include "windowing/dnd/DropTargetRegistry.h"

#include "windowing/core/HitTest.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dnd/ExternalDragReceiver.h"

#include <map>
#include <mutex>
#include <vector>

namespace wl
{
namespace
{
struct Registry
{
    std::mutex mutex;
    // Each entry owns one reference to its target.
    std::map<HWND, IDropTarget*> targets;
    // True while ReleaseEveryTarget is already queued with the layer, so that it is queued once
    // and not once per window.
    bool releaseHooked = false;
};

Registry& TheRegistry()
{
    // Allocated and never deleted, so the registry stays usable while other static objects are
    // being destroyed.
    static Registry* const registry = new Registry;
    return *registry;
}

// Takes the targets of windows that are gone out of the registry; the caller
// releases them without the lock.
std::vector<IDropTarget*> TakeDeadTargetsLocked(Registry& registry)
{
    std::vector<IDropTarget*> dead;
    for (auto it = registry.targets.begin(); it != registry.targets.end();)
    {
        if (IsWindow(it->first) == 0)
        {
            dead.push_back(it->second);
            it = registry.targets.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return dead;
}

void ReleaseAll(const std::vector<IDropTarget*>& targets)
{
    for (IDropTarget* target : targets)
    {
        target->Release();
    }
}

void ReleaseEveryTarget()
{
    // The references are moved out under the lock and released after it: Release may run a
    // target's destructor, and a call from there into the registry would block on the mutex this
    // thread already holds.
    std::vector<IDropTarget*> released;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        for (const auto& entry : registry.targets)
        {
            released.push_back(entry.second);
        }
        registry.targets.clear();
        // The hook has been used up; the next registration must queue a new one.
        registry.releaseHooked = false;
    }
    ReleaseAll(released);
}
} // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target)
{
    if (target == nullptr)
    {
        return E_INVALIDARG;
    }
    // A window can only be registered by the thread that owns it.
    if (IsWindow(hwnd) == 0 || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
    {
        return DRAGDROP_E_INVALIDHWND;
    }
    InstallExternalDragReceiver();
    std::vector<IDropTarget*> dead;
    bool hook = false;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        dead = TakeDeadTargetsLocked(registry);
        if (registry.targets.count(hwnd) != 0)
        {
            ReleaseAll(dead);
            return DRAGDROP_E_ALREADYREGISTERED;
        }
        target->AddRef();
        registry.targets.emplace(hwnd, target);
        // Decided under the lock, so that just one of several registering threads sees the flag
        // unset; the call to AtLastRelease itself is made after the lock is gone.
        hook = !registry.releaseHooked;
        registry.releaseHooked = true;
    }
    if (hook)
    {
        AtLastRelease(&ReleaseEveryTarget);
    }
    ReleaseAll(dead);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd)
{
    IDropTarget* target = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto found = registry.targets.find(hwnd);
        if (found == registry.targets.end())
        {
            return DRAGDROP_E_NOTREGISTERED;
        }
        // The map's reference passes to this local and is released below, outside the lock.
        target = found->second;
        registry.targets.erase(found);
    }
    target->Release();
    return S_OK;
}
} // namespace wl

namespace wl::detail
{
IDropTarget* DropTargetAt(POINT screen)
{
    HWND hwnd = WindowAtPointer(screen);
    std::vector<IDropTarget*> dead;
    IDropTarget* found = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        dead = TakeDeadTargetsLocked(registry);
        // Climbs only while the window is a child. GetParent of a popup would give its owner,
        // which must not receive drops meant for the popup. For a button in a registered panel,
        // the button is looked up first, then the panel matches.
        for (; hwnd != nullptr && found == nullptr;
             hwnd = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(hwnd) : nullptr)
        {
            const auto entry = registry.targets.find(hwnd);
            if (entry != registry.targets.end())
            {
                found = entry->second;
                // Taken under the lock, so a revoke on another thread cannot free the target
                // before the caller has it.
                found->AddRef();
            }
        }
    }
    ReleaseAll(dead);
    return found;
}
} // namespace wl::detail

namespace wl::detail
{
void ForgetDeadTargets()
{
    std::vector<IDropTarget*> dead;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        dead = TakeDeadTargetsLocked(registry);
    }
    ReleaseAll(dead);
}
} // namespace wl::detail

/*
 * Keeps the contents of region handles in one map from id to region, guarded by a mutex. Regions
 * go in and out as copies, so no caller refers into the map once the lock is released. An entry
 * lives from NewRegion until DeleteRegion.
 */
#include "windowing/core/RegionObjects.h"

#include "windowing/core/Handles.h"

#include <mutex>
#include <unordered_map>

namespace wl::detail
{
namespace
{
struct RegionStore
{
    std::mutex mutex;
    std::unordered_map<std::uint64_t, PixelRegion> regions;
};

// Leaky, so that static destructors may still delete regions.
RegionStore& Store()
{
    static RegionStore* const store = new RegionStore;
    return *store;
}
} // namespace

bool ReadRegion(HRGN handle, PixelRegion& region)
{
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    const auto found = store.regions.find(IdFromHandle(handle));
    if (found == store.regions.end())
    {
        return false;
    }
    // Copied under the lock, so a concurrent write or delete cannot disturb it.
    region = found->second;
    return true;
}

bool WriteRegion(HRGN handle, const PixelRegion& region)
{
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    // A lookup rather than an insertion: writing to a deleted handle must not bring its entry
    // back.
    const auto found = store.regions.find(IdFromHandle(handle));
    if (found == store.regions.end())
    {
        return false;
    }
    found->second = region;
    return true;
}

HRGN NewRegion(const PixelRegion& region)
{
    const std::uint64_t id = NewHandleId();
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.regions.emplace(id, region);
    return HandleFromId<HRGN>(id);
}

bool DeleteRegion(HRGN handle)
{
    RegionStore& store = Store();
    std::lock_guard lock(store.mutex);
    // Deleting the same handle again erases nothing and answers false.
    return store.regions.erase(IdFromHandle(handle)) != 0;
}
} // namespace wl::detail

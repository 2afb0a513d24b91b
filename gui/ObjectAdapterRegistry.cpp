#include "gui/ObjectAdapterRegistry.h"

#include "gui/IObjectAdapter.h"
#include "windowing/core/Layer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Orvik::GUI
{
namespace
{
struct CRegistry
{
    std::mutex lock;
    std::vector<IObjectAdapter*> adapters;
    // A release callback is pending for the current life of the layer.
    bool armed = false;
};

CRegistry& Registry()
{
    static CRegistry registry;
    return registry;
}

// Each adapter is taken out under the lock and detached and deleted outside
// it, so that the window messages of the detach cannot deadlock on it.
void DetachAll()
{
    CRegistry& registry = Registry();
    for (;;)
    {
        IObjectAdapter* adapter = nullptr;
        {
            const std::lock_guard<std::mutex> guard(registry.lock);
            if (registry.adapters.empty())
            {
                registry.armed = false;
                return;
            }
            adapter = registry.adapters.back();
            registry.adapters.pop_back();
        }
        adapter->Detach();
        delete adapter;
    }
}
} // namespace

void AddObjectAdapter(IObjectAdapter* adapter)
{
    CRegistry& registry = Registry();
    bool arm = false;
    {
        const std::lock_guard<std::mutex> guard(registry.lock);
        registry.adapters.push_back(adapter);
        arm = !registry.armed;
        registry.armed = true;
    }
    if (arm)
    {
        wl::AtLastRelease(&DetachAll);
    }
}

void RemoveObjectAdapter(IObjectAdapter* adapter)
{
    CRegistry& registry = Registry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = std::find(registry.adapters.begin(), registry.adapters.end(), adapter);
    if (found != registry.adapters.end())
    {
        registry.adapters.erase(found);
    }
}
} // namespace Orvik::GUI

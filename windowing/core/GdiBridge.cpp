/*
 * Keeps the installed bridge in an atomic pointer, not owned here; readers get null before
 * installation.
 */
#include "windowing/core/GdiBridge.h"

#include <atomic>

namespace wl::detail
{
namespace
{
std::atomic<IGdiBridge*> g_bridge{nullptr};
} // namespace

void SetGdiBridge(IGdiBridge* bridge)
{
    g_bridge.store(bridge);
}

IGdiBridge* GdiBridge()
{
    return g_bridge.load();
}
} // namespace wl::detail

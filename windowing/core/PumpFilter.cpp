/*
 * Holds the process-wide filter in an atomic, so it can be replaced while other threads pump.
 */
#include "windowing/core/PumpFilter.h"

#include <atomic>

namespace wl::detail
{
namespace
{
std::atomic<PumpFilter> g_filter{nullptr};
} // namespace

void SetPumpFilter(PumpFilter filter)
{
    g_filter.store(filter);
}

bool RunPumpFilter(const MSG& message)
{
    // Loaded once, so the null check and the call use the same pointer.
    const PumpFilter filter = g_filter.load();
    return filter != nullptr && filter(message);
}
} // namespace wl::detail

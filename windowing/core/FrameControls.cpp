/*
 * Holds one process-wide pointer, atomic so any thread may swap or read it; callers get null until
 * one is installed.
 */
#include "windowing/core/FrameControls.h"

#include <atomic>

namespace wl::detail
{
namespace
{
std::atomic<IFrameControls*> g_controls{nullptr};
} // namespace

void SetFrameControls(IFrameControls* controls)
{
    g_controls.store(controls);
}

IFrameControls* FrameControls()
{
    return g_controls.load();
}
} // namespace wl::detail

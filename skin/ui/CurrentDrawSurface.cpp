#include "skin/ui/CurrentDrawSurface.h"

#include <atomic>

namespace Orvik::AppEngine
{
namespace
{
// Atomic only so that a stray read from another thread is no data race; the
// slot's users are all on the GUI thread.
std::atomic<Graphics::IDrawSurface*> g_currentSurface{nullptr};
} // namespace

Graphics::IDrawSurface* GetCurrentDrawSurface()
{
    return g_currentSurface.load(std::memory_order_relaxed);
}

Graphics::IDrawSurface* SetCurrentDrawSurface(Graphics::IDrawSurface* surface)
{
    return g_currentSurface.exchange(surface, std::memory_order_relaxed);
}
} // namespace Orvik::AppEngine

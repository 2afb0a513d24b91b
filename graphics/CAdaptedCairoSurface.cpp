/*
 * Ties a cairo surface to a device context and releases the cairo side before the context is
 * handed back.
 */
#include "graphics/CAdaptedCairoSurface.h"

#include "graphics/CairoSurfaces.h"

namespace Orvik::Graphics
{
CAdaptedCairoSurface::~CAdaptedCairoSurface()
{
    ReleaseCairo();
}

wl::HDC CAdaptedCairoSurface::Detach()
{
    ReleaseCairo();
    const wl::HDC dc = m_dc;
    // A second Detach therefore returns null.
    m_dc = nullptr;
    return dc;
}

IAdaptedDrawSurface* CreateAdaptedDrawSurface(wl::HDC dc)
{
    cairo_t* const cairo = CairoContextForDC(dc);
    if (cairo == nullptr)
    {
        return nullptr;
    }
    auto* const surface = new CAdaptedCairoSurface(cairo, dc);
    // Drops this function's reference once the surface has been built.
    cairo_destroy(cairo);
    return surface;
}
} // namespace Orvik::Graphics

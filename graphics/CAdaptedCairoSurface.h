#pragma once

#include "graphics/CairoDrawSurface.h"
#include "graphics/IAdaptedDrawSurface.h"

namespace Orvik::Graphics
{
// A cairo draw surface over a device context (not owned) for the time of
// one paint; destroying it attached flushes it.
class CAdaptedCairoSurface : public CairoDrawSurface, public virtual IAdaptedDrawSurface
{
public:
    CAdaptedCairoSurface(cairo_t* cairo, wl::HDC dc) : CairoDrawSurface(cairo), m_dc(dc) {}
    ~CAdaptedCairoSurface() override;

    wl::HDC Detach() override;

private:
    wl::HDC m_dc;
};

// A surface over the DC (its viewport origin moved into the transformation,
// its clip region into the clip); null for a null DC or one that draws
// nothing.
IAdaptedDrawSurface* CreateAdaptedDrawSurface(wl::HDC dc);
} // namespace Orvik::Graphics

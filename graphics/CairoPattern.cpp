/*
 * Selects a pattern on the surface that made it: a source goes into the context, a mask into the
 * surface.
 */
#include "graphics/CairoPattern.h"

#include "graphics/CairoDrawSurface.h"

namespace Orvik::Graphics
{
void CairoPattern::SelectAsSource()
{
    // The lock keeps only the shared pointer cell alive, not the surface it points to.
    const std::shared_ptr<CairoDrawSurface*> surface = m_surface.lock();
    if (surface != nullptr)
    {
        cairo_set_source((*surface)->GetCairo(), m_pattern);
    }
}

void CairoPattern::SelectAsMask()
{
    const std::shared_ptr<CairoDrawSurface*> surface = m_surface.lock();
    if (surface != nullptr)
    {
        (*surface)->SetMaskPattern(m_pattern);
    }
}
} // namespace Orvik::Graphics

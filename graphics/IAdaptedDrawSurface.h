#pragma once

#include "graphics/IDrawSurface.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
// A draw surface over a device context for one paint.
class IAdaptedDrawSurface : public virtual IDrawSurface
{
public:
    // Flushes what was drawn into the DC and gives it back; the surface may
    // then only be destroyed. A second call answers null.
    virtual wl::HDC Detach() = 0;
};
} // namespace Orvik::Graphics

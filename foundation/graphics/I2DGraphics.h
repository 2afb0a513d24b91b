#pragma once

#include "foundation/core/C2DRectangle.h"
#include "foundation/core/TIArgEventProvider.h"
#include "foundation/graphics/I2DDrawer.h"
#include "foundation/graphics/I2DSize.h"

namespace Orvik::Graphics
{
// Something drawn with a size of its own: the graphics of widgets, light
// widgets and icons.
class I2DGraphics : public virtual I2DDrawer, public virtual IConst2DSize, public virtual I2DSize
{
public:
    // Notified with the rectangle, in the graphics' own coordinates, that it
    // asks to have redrawn.
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRequestEvent() = 0;
    virtual I2DDrawer& GetDrawer() = 0;
    virtual bool IsTransparent() const = 0;
    // Removes the graphics' opaque area, placed at the offset and limited to
    // the clip rectangle, from the surface's clip.
    virtual void ExcludeFromClip(IDrawSurface& surface, const Core::C2DPoint& offset,
                                 const Core::C2DRectangle& clip) = 0;
    // The device scale of the window in which it is shown.
    virtual void SetScaleFactor(double scale) = 0;
};
} // namespace Orvik::Graphics

#pragma once

#include "foundation/core/TArgEventProvider.h"
#include "foundation/graphics/I2DGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{
// Asks the owner of a drawer built on C2DGraphicsBase to redraw one
// rectangle of it rather than the whole drawer. Empty rectangles ask nothing.
inline void RequestRedraw(Graphics::I2DGraphics& graphics, const Core::C2DRectangle& rectangle)
{
    if (rectangle.width <= 0 || rectangle.height <= 0)
        return;
    dynamic_cast<Core::TArgEventProvider<const Core::C2DRectangle&>&>(graphics.GetRedrawRequestEvent())
        .Notify(rectangle);
}
} // namespace Orvik::DataModel::GUIWidgets

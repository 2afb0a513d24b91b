/*
 * Overrides a native control's size with the skin's attributes, treating each side separately and
 * starting from the size the control already has.
 */
#include "skin/ui/NativeControlSize.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/graphics/I2DSize.h"

#include <algorithm>
#include <cmath>

namespace Orvik::AppEngine
{
void ApplyNativeControlSize(CSkinUIElementsHandler& handler, Graphics::I2DSize& control,
                            const Containers::IConstNamedAttributes& attributes)
{
    Core::C2DSize size = control.GetSize();
    const double width = attributes.GetDoubleStrict("width", -1.0);
    const double height = attributes.GetDoubleStrict("height", -1.0);
    // Truncation comes first, so -1.5 also counts as -1 and keeps the width; other negative
    // results are raised to 0 after scaling.
    if (std::isfinite(width) && std::trunc(width) != -1.0)
        size.width = std::max(0, handler.ScaleToDevice(std::trunc(width)));
    if (std::isfinite(height) && std::trunc(height) != -1.0)
        size.height = std::max(0, handler.ScaleToDevice(std::trunc(height)));
    control.SetSize(size);
}
} // namespace Orvik::AppEngine

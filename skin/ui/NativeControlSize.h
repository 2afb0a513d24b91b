#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Graphics
{
class I2DSize;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// The native control's "width" and "height" in skin pixels, scaled like a
// light widget's; -1 or a text that is no number keeps the control's own.
void ApplyNativeControlSize(CSkinUIElementsHandler& handler, Graphics::I2DSize& control,
                            const Containers::IConstNamedAttributes& attributes);
} // namespace Orvik::AppEngine

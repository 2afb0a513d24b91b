#pragma once

#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
class IDrawSurface;
}

namespace Orvik::GUI
{
// Draws the window and its visible children, bottom of the z-order first,
// into the surface: framework widgets draw themselves, foreign windows are
// printed through the surface's device context (nothing without one).
void DrawWindowTree(wl::HWND window, Graphics::IDrawSurface& surface);
} // namespace Orvik::GUI

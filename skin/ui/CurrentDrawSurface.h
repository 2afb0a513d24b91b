#pragma once

namespace Orvik::Graphics
{
class IDrawSurface;
}

namespace Orvik::AppEngine
{
// The surface a canvas's render script draws on: one process-wide slot that
// the graphics script API reads. Set and read on the GUI thread; null when
// no render script is running.
Graphics::IDrawSurface* GetCurrentDrawSurface();
// Stores the surface (null allowed) and returns the previous one, which the
// caller puts back after its script ran.
Graphics::IDrawSurface* SetCurrentDrawSurface(Graphics::IDrawSurface* surface);
} // namespace Orvik::AppEngine

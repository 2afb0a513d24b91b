#pragma once

namespace Orvik::Graphics
{
class IDrawSurface;

// A parsed SVG document: its size in pixels at 96 dpi, and its drawing at
// that size onto a surface's current transformation.
class IConstSVGImage
{
public:
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;
    virtual void Draw(IDrawSurface& surface) const = 0;
    virtual ~IConstSVGImage() = default;
};
} // namespace Orvik::Graphics

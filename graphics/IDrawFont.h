#pragma once

#include "foundation/core/Rectangle.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
class IFont;

// The font of a draw surface and text measuring (UTF-8 texts).
class IDrawFont
{
public:
    virtual Geometry::Rectangle<double> GetTextExtents(const char* text, int mode) = 0;
    virtual void GetTextSize(const char* text, int mode, double& width, double& height) = 0;
    virtual void SelectFontFace(const char* family, int slant, int weight) = 0;
    virtual void SetFontSize(double size) = 0;
    // Null resets the face to the default.
    virtual void SetNativeFont(wl::HFONT font) = 0;
    virtual void SetFont(IFont* font) = 0;
    virtual ~IDrawFont() = default;
};
} // namespace Orvik::Graphics

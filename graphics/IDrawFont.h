#pragma once

#include "foundation/core/Rectangle.h"
#include "windowing/core/Types.h"

#include <vector>

namespace Orvik::Graphics
{
class IFont;

// The font of a draw surface and text measuring (UTF-8 texts).
class IDrawFont
{
public:
    virtual Geometry::Rectangle<double> GetTextExtents(const char* text, int mode) = 0;
    virtual void GetTextSize(const char* text, int mode, double& width, double& height) = 0;
    // In one pass, widths[k] is the width GetTextSize gives the first k code
    // points of the text followed by the suffix, for k = 0 to the number of
    // code points, and wholeWidth the text's own; false (widths empty) when
    // the text cannot be measured.
    virtual bool GetPrefixWidths(const char* text, const char* suffix, std::vector<double>& widths,
                                 double& wholeWidth) = 0;
    virtual void SelectFontFace(const char* family, int slant, int weight) = 0;
    virtual void SetFontSize(double size) = 0;
    // Null resets the face to the default.
    virtual void SetNativeFont(wl::HFONT font) = 0;
    virtual void SetFont(IFont* font) = 0;
    virtual ~IDrawFont() = default;
};
} // namespace Orvik::Graphics

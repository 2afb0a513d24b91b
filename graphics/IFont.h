#pragma once

#include "graphics/IFontDescription.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
// A font: a description and the native font made from it on demand.
class IFont
{
public:
    virtual const IFontDescription& GetDescription() const = 0;
    virtual IFontDescription& GetDescription() = 0;
    // The em height in pixels; 0 without a native font.
    virtual double GetCharacterHeight(wl::HDC dc) = 0;
    // A new font of the same class with a copy of the description.
    virtual IFont* Clone() const = 0;
    virtual wl::HFONT GetHandle() const = 0;
    virtual wl::HFONT GetHandle() = 0;
    virtual ~IFont() = default;
};
} // namespace Orvik::Graphics

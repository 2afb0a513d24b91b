#pragma once

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Graphics
{
class IFontDescription;
}

namespace Orvik::AppEngine
{
// The font an element and its children inherit: its description, changed in
// place, and the size mode, 1 "character" (the size is the characters'
// height) or 0 "cell" (the character cell's height).
struct CFontEntry
{
    Graphics::IFontDescription* description = nullptr;
    int sizeMode = 1;
};

// Applies the element's font attributes ("font_face", "font_size",
// "font_height", "font_size_mode", "font_weight", "text_decoration",
// "font_style", "font_quality"; exact, case-sensitive values) to the entry.
// Sizes are skin pixels times the pixel scale; "%" scales and "+"/"-" adds
// to the inherited size. A relative size given in another size mode than
// the inherited one logs a warning starting with the element description.
void ApplyFontAttributes(CFontEntry& entry, const Containers::IConstNamedAttributes& attributes,
                         double pixelScale, const std::string& elementDescription, Core::IMessageLog* log);
} // namespace Orvik::AppEngine

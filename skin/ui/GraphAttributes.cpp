/*
 * Turns skin attribute text into the colours, pen styles, widths and modes that drawing elements
 * are built from. The readers keep no state and don't depend on each other: each looks up its
 * attribute by name and falls back to a fixed or supplied value instead of reporting an error.
 * Only line widths are scaled here, by the handler's pixel scale.
 */
#include "skin/ui/GraphAttributes.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "skin/wrappers/CElementContext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Orvik::AppEngine
{
Core::CColor ReadGraphColor(const Containers::IConstNamedAttributes& attributes, const char* name,
                            const Core::CColor& defaultColor)
{
    const char* text = attributes.GetValue(name);
    const char* hash = text != nullptr ? std::strchr(text, '#') : nullptr;
    if (hash == nullptr)
        return defaultColor;
    // Parsing stops at the first character that is no hexadecimal digit, and the mask keeps the
    // low 24 bits: "#80FF8000" gives 255, 128, 0.
    const unsigned long rgb = std::strtoul(hash + 1, nullptr, 16) & 0xFFFFFFUL;
    return Core::CColor(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                        static_cast<unsigned char>(rgb));
}

int ReadPenStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    // The order sets the result, index plus one: "dot" at index 1 gives 2.
    const char* const words[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    for (int style = 1; style <= 4; ++style)
    {
        if (attributes.Equals(name, words[style - 1]))
            return style;
    }
    return 0;
}

double ReadLineWidth(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                     const char* name, double defaultWidth)
{
    // The -1.0 fallback lands in the negative test below. At a pixel scale of 2, "1.5" gives 3.0,
    // while the default is returned unmultiplied.
    const double width = attributes.GetDoubleStrict(name, -1.0);
    if (attributes.GetValue(name) == nullptr || !std::isfinite(width) || width < 0.0)
        return defaultWidth;
    return width * handler.GetPixelScale();
}

int ReadAntiAliasMode(const Containers::IConstNamedAttributes& attributes)
{
    return attributes.Equals("anti_alias_mode", "fast") ? 4 : 6;
}

int ReadOrientation(const Containers::IConstNamedAttributes& attributes)
{
    return attributes.Equals("orientation", "vertical") ? 1 : 0;
}

CElementContext MakeGraphContext(CSkinUIElementsHandler& handler,
                                 const Containers::IConstNamedAttributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    return CElementContext(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory, attributes,
                           handler.GetPixelScale());
}
} // namespace Orvik::AppEngine

#pragma once

#include "skin/ui/CSkinUIElementsHandler.h"

#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/FontEntries.h"

namespace Orvik::AppEngine
{
// Publishes the font of a text-drawing widget as "<id>.font_size",
// ".font_style", ".font_weight" and ".font_face", each when the skin refers
// to it, at the element's pixel scale; true when every publication worked.
template <class T>
bool PublishFont(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                 T& widget, double pixelScale)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, pixelScale);
    return ExposeFont(context, widget);
}
} // namespace Orvik::AppEngine

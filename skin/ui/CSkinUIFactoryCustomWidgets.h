#pragma once

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;
class ICustomWidgetFactory;

// Makes the tag an element of the skins the handler loads, its widgets made
// by the factory (owned when asked; shared by the collection items of those
// skins). Each element asks its widget in the pre-parse pass which objects
// it needs, places the widget's wrapper like any widget and connects the
// widget when the skin links. A tag that the skin language or an earlier
// registration already has keeps its handlers. Always true.
bool AddCustomWidgetFactory(CSkinUIElementsHandler& handler, const char* tag,
                            const ICustomWidgetFactory* factory, bool owned);
} // namespace Orvik::AppEngine

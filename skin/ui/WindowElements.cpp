#include "skin/ui/WindowElements.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinUITagTable.h"
#include "skin/ui/ImageElements.h"

#include "foundation/containers/CNamedAttributes.h"
#include "gui/CGenericWindow.h"

namespace Orvik::AppEngine
{
namespace
{
bool OnWindow(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, true);
    auto* window = new GUI::CGenericWindow();
    // Closed by the user, the window only hides: the model can show it again.
    window->SetHideOnClose(true);
    // Hidden until "visible" or the model shows it.
    window->SetVisible(false);
    CSkinUIElementsHandler::ApplyWindowStyle(*window, attributes);
    const bool inserted = handler.AddWindow(window, attributes);
    Containers::CNamedAttributes content;
    CSkinUIElementsHandler::MakeWindowContentAttributes(content, attributes);
    handler.OpenElementContext(content, true);
    // The window follows its content where the element gives no size.
    return AddWidgetElement(handler, content, {true, true, true}) && inserted;
}
} // namespace

void RegisterWindowElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("WINDOW", &OnWindow, [](CSkinUIElementsHandler& h) { return h.EndWindow(); });
}
} // namespace Orvik::AppEngine

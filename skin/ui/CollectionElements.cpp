/*
 * Runs at the end tag of a COLLECTION or FOREACH element: it closes the parser's recording of the
 * element's content, wraps the recorded template in an item factory and gives that to the model
 * factory through the attach call for the tag. An element without recorded content counts as
 * success, with nothing attached.
 */
#include "skin/ui/CollectionElements.h"

#include "skin/ui/CSkinUICollectionItemFactory.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinUITagTable.h"

#include "skin/parser/CSkinParser.h"
#include "skin/parser/IParsedTemplate.h"

#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// The item factory of the recorded content, or null without content.
CSkinUICollectionItemFactory* MakeItemFactory(CSkinUIElementsHandler& handler)
{
    void* data = nullptr;
    std::unique_ptr<IParsedTemplate> content(handler.GetParser().EndRecording(data));
    if (content == nullptr)
        return nullptr;
    ISkinUI* host = handler.GetCollectionHost();
    // The collection host, when there is one, wins over the handler's own host. release() gives up
    // the template, so from here on the new item factory holds the only pointer to it.
    return new CSkinUICollectionItemFactory(
        host != nullptr ? *host : handler.GetHost(), content.release(),
        handler.GetParser().ExportState(handler.GetModelFactory().GetItemImportFlags()), handler);
}

bool OnCollectionEnd(CSkinUIElementsHandler& handler)
{
    CSkinUICollectionItemFactory* items = MakeItemFactory(handler);
    return items == nullptr || handler.GetModelFactory().AttachCollectionItemFactory(items);
}

bool OnForEachEnd(CSkinUIElementsHandler& handler)
{
    CSkinUICollectionItemFactory* items = MakeItemFactory(handler);
    return items == nullptr || handler.GetModelFactory().AttachForEachItemFactory(items);
}
} // namespace

void RegisterCollectionElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("COLLECTION", nullptr, &OnCollectionEnd);
    table.SetParseHandlers("FOREACH", nullptr, &OnForEachEnd);
}
} // namespace Orvik::AppEngine

/*
 * Builds the parser's two handler tables, one for each pass, from the model factory's handlers and
 * the rows of a tag table. The constructor fills both while they are still mutable, then keeps
 * them only as pointers to const. GetBuiltIn makes one set from the default tags on its first call
 * and returns that set from then on.
 */
#include "skin/ui/CSkinUIHandlerTables.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "skin/model/CSkinModelFactory.h"

#include <utility>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;

// The model factory's handlers, run on the elements handler's model factory.
void AddModelHandlers(CSkinUIHandlerTables::Table& table, const CSkinModelFactory::CHandlerTable& model)
{
    // Each lambda holds its own copy of the function, so the new table does not need the model's
    // table to stay alive.
    for (const auto& entry : model.GetStarts())
        table.SetStart(entry.first, [start = entry.second](CSkinUIElementsHandler& handler, Attributes& attributes)
                       { return start(handler.GetModelFactory(), attributes); });
    for (const auto& entry : model.GetEnds())
        table.SetEnd(entry.first, [end = entry.second](CSkinUIElementsHandler& handler)
                     { return end(handler.GetModelFactory()); });
}
} // namespace

CSkinUIHandlerTables::CSkinUIHandlerTables(CSkinUITagTable tags) : m_tags(std::move(tags))
{
    auto preParse = std::make_shared<Table>();
    auto parse = std::make_shared<Table>();
    AddModelHandlers(*preParse, *CSkinModelFactory::GetPreParseHandlers());
    AddModelHandlers(*parse, *CSkinModelFactory::GetParseHandlers());
    // Has to follow the model handlers so that a UI row takes over a tag found in both. The rows
    // give the pre-parse table no end handlers.
    for (const CSkinUITagTable::Row& row : m_tags.GetRows())
    {
        preParse->SetStart(row.tag, row.preParse);
        parse->SetStart(row.tag, row.start);
        parse->SetEnd(row.tag, row.end);
    }
    m_preParse = std::move(preParse);
    m_parse = std::move(parse);
}

const std::shared_ptr<const CSkinUIHandlerTables>& CSkinUIHandlerTables::GetBuiltIn()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const std::shared_ptr<const CSkinUIHandlerTables> tables =
        std::make_shared<const CSkinUIHandlerTables>(CSkinUITagTable());
    return tables;
}
} // namespace Orvik::AppEngine

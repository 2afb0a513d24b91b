#pragma once

#include "skin/ui/CSkinUITagTable.h"

#include "skin/parser/TElementHandlerTable.h"

#include <memory>

namespace Orvik::AppEngine
{
// A UI tag table with the parser's handlers of each pass made from it: the
// model factory's tags, then the UI tags, whose handlers win. Immutable once
// made; the built-in tags' are made once per process and shared by every
// elements handler, on any thread.
class CSkinUIHandlerTables
{
public:
    using Table = TElementHandlerTable<CSkinUIElementsHandler>;

    explicit CSkinUIHandlerTables(CSkinUITagTable tags);

    static const std::shared_ptr<const CSkinUIHandlerTables>& GetBuiltIn();

    const CSkinUITagTable& GetTags() const { return m_tags; }
    const std::shared_ptr<const Table>& GetPreParseHandlers() const { return m_preParse; }
    const std::shared_ptr<const Table>& GetParseHandlers() const { return m_parse; }

private:
    CSkinUITagTable m_tags;
    std::shared_ptr<const Table> m_preParse;
    std::shared_ptr<const Table> m_parse;
};
} // namespace Orvik::AppEngine

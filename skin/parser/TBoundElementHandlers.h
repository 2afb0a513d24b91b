#pragma once

#include "skin/parser/IElementHandlers.h"
#include "skin/parser/TElementHandlerTable.h"

#include <memory>
#include <utility>

namespace Orvik::AppEngine
{
// A shared table of handlers run on one object, as a parser consults it.
template <class C> class TBoundElementHandlers : public IElementHandlers
{
public:
    using Table = TElementHandlerTable<C>;

    explicit TBoundElementHandlers(C& object) : m_object(object) {}

    void SetTable(std::shared_ptr<const Table> table) { m_table = std::move(table); }

    bool HasStart(std::string_view tag) const override
    {
        return m_table != nullptr && m_table->FindStart(tag) != nullptr;
    }
    bool Start(std::string_view tag, Containers::INamedAttributes& attributes, bool& found) override
    {
        // Held while the handler runs: it may give this object another table.
        const std::shared_ptr<const Table> table = m_table;
        const typename Table::Start* start = table != nullptr ? table->FindStart(tag) : nullptr;
        found = start != nullptr;
        return start == nullptr || (*start)(m_object, attributes);
    }
    bool End(std::string_view tag, bool& found) override
    {
        const std::shared_ptr<const Table> table = m_table;
        const typename Table::End* end = table != nullptr ? table->FindEnd(tag) : nullptr;
        found = end != nullptr;
        return end == nullptr || (*end)(m_object);
    }

private:
    C& m_object;
    std::shared_ptr<const Table> m_table;
};
} // namespace Orvik::AppEngine

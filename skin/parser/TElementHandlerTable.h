#pragma once

#include "skin/parser/TextHash.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Orvik::Containers
{
class INamedAttributes;
}

namespace Orvik::AppEngine
{
// The start and end handlers of tags over an object of type C that each call
// names. Made once and then only read, so that any number of objects and
// parsers, on any threads, share one table.
template <class C> class TElementHandlerTable
{
public:
    using Start = std::function<bool(C&, Containers::INamedAttributes&)>;
    using End = std::function<bool(C&)>;
    using Starts = std::unordered_map<std::string, Start, TextHash, TextEqual>;
    using Ends = std::unordered_map<std::string, End, TextHash, TextEqual>;

    // An empty handler sets nothing; a handler already set for the tag is
    // replaced.
    void SetStart(const std::string& tag, Start start)
    {
        if (start)
            m_starts.insert_or_assign(tag, std::move(start));
    }
    void SetEnd(const std::string& tag, End end)
    {
        if (end)
            m_ends.insert_or_assign(tag, std::move(end));
    }

    const Start* FindStart(std::string_view tag) const
    {
        const auto found = m_starts.find(tag);
        return found != m_starts.end() ? &found->second : nullptr;
    }
    const End* FindEnd(std::string_view tag) const
    {
        const auto found = m_ends.find(tag);
        return found != m_ends.end() ? &found->second : nullptr;
    }
    const Starts& GetStarts() const { return m_starts; }
    const Ends& GetEnds() const { return m_ends; }

private:
    Starts m_starts;
    Ends m_ends;
};
} // namespace Orvik::AppEngine

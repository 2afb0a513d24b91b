#pragma once

#include <string_view>

namespace Orvik::Containers
{
class INamedAttributes;
}

namespace Orvik::AppEngine
{
// Element handlers that a parser consults for the tags it has no handler of
// its own for.
class IElementHandlers
{
public:
    virtual ~IElementHandlers() = default;

    virtual bool HasStart(std::string_view tag) const = 0;
    // found becomes whether the tag has a handler here; without one the
    // result is true.
    virtual bool Start(std::string_view tag, Containers::INamedAttributes& attributes, bool& found) = 0;
    virtual bool End(std::string_view tag, bool& found) = 0;
};
} // namespace Orvik::AppEngine

#pragma once

namespace Orvik::Containers
{
class INamedAttributes;
}

namespace Orvik::AppEngine
{
struct CSubstitutionBudget;

// Receives a stream of elements: the skin parser itself, or anything that
// recorded content is replayed into.
class IParserElementHandler
{
public:
    // The element's attributes may be changed by the handler.
    virtual bool OnStartElement(const char* tag, Containers::INamedAttributes& attributes) = 0;
    virtual bool OnEndElement(const char* tag) = 0;
    // The bound that replayed content keeps while it substitutes parameters;
    // null: unbounded (the handler reads no outside data).
    virtual CSubstitutionBudget* GetSubstitutionBudget() { return nullptr; }
    virtual ~IParserElementHandler() = default;
};
} // namespace Orvik::AppEngine

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Orvik::Containers
{
class INamedAttributes;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// The UI tags of a skin in their registration order. Every row exists from
// the start with its pre-parse handler; the items that build an element give
// the row its parse handlers from a registration function of their own, so
// that the order stays the table's wherever the code lives.
class CSkinUITagTable
{
public:
    using Start = std::function<bool(CSkinUIElementsHandler&, Containers::INamedAttributes&)>;
    using End = std::function<bool(CSkinUIElementsHandler&)>;

    struct Row
    {
        std::string tag;
        Start preParse;
        Start start;
        End end;
    };

    // The 66 UI tags with their pre-parse handlers, then the parse handlers
    // of the elements built so far.
    CSkinUITagTable();

    // Gives the tag its parse handlers (an empty end registers none); false
    // for a tag that is not in the table.
    bool SetParseHandlers(const char* tag, Start start, End end);
    // Runs the handler after the tag's own pre-parse handler; the result is
    // both results. False for a tag that is not in the table.
    bool AddPreParseStep(const char* tag, Start step);
    const Row* Find(const char* tag) const;
    const std::vector<Row>& GetRows() const { return m_rows; }

private:
    void Define(const char* tag, Start preParse);

    std::vector<Row> m_rows;
};
} // namespace Orvik::AppEngine

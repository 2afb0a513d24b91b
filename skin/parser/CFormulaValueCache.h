#pragma once

#include "skin/parser/TextHash.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace Orvik::AppEngine
{
class CBuildBudget;

// The values of the constant formulas a parser has built, by text: the
// pre-parse and the build of a skin, and its reloads, compile each formula
// once. Formulas are pure, so a value never goes stale. Bounded: a full
// cache starts over. Parsing is bounded too: a text not kept costs its bytes
// from the build's budget.
class CFormulaValueCache
{
public:
    static constexpr std::size_t kMaxEntries = 4096;
    // The bytes of all kept texts together.
    static constexpr std::size_t kMaxKeptBytes = std::size_t(1) << 20;

    // The formula's value (not necessarily finite); nothing when the text is
    // no valid formula, or when parsing it would pass the budget's formula
    // bound (then the budget says so). A text longer than a formula may be
    // is refused unparsed.
    std::optional<double> Evaluate(const char* text, CBuildBudget& budget);

    // The bytes of all texts parsed.
    std::size_t GetParsedBytes() const { return m_parsedBytes; }
    std::size_t GetCount() const { return m_values.size(); }
    std::size_t GetKeptBytes() const { return m_keptBytes; }

private:
    std::unordered_map<std::string, std::optional<double>, TextHash, TextEqual> m_values;
    std::size_t m_keptBytes = 0;
    std::size_t m_parsedBytes = 0;
};
} // namespace Orvik::AppEngine

#pragma once

#include "skin/parser/TextHash.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace Orvik::AppEngine
{
// The values of the constant formulas a parser has built, by text: the
// pre-parse and the build of a skin, and its reloads, compile each formula
// once. Formulas are pure, so a value never goes stale. Bounded: a full
// cache starts over, and long texts are not kept.
class CFormulaValueCache
{
public:
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::size_t kMaxTextBytes = 256;

    // The formula's value (not necessarily finite); nothing when the text is
    // no valid formula.
    std::optional<double> Evaluate(const char* text);

    std::size_t GetCount() const { return m_values.size(); }

private:
    std::unordered_map<std::string, std::optional<double>, TextHash, TextEqual> m_values;
};
} // namespace Orvik::AppEngine

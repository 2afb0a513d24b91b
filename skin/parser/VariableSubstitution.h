#pragma once

#include <cstddef>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine
{
// How much text $name$ substitution may produce in one parse: each value at
// most kMaxValueBytes, all substitutions together at most kMaxTotalBytes.
// Once a bound is passed every further substitution leaves its text alone and
// the parser stops the parse.
struct CSubstitutionBudget
{
    static constexpr std::size_t kMaxValueBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxTotalBytes = std::size_t(64) << 20;

    std::size_t produced = 0;
    bool valueTooLong = false;
    bool totalExceeded = false;

    bool IsExceeded() const { return valueTooLong || totalExceeded; }
    void Clear() { *this = CSubstitutionBudget(); }
};

// Replaces each $name$ of the text whose name has a value in the source by
// the value; references without a value stay as written and the scan goes on
// from their closing delimiter. Values are not scanned again. True when a
// reference was replaced. With a budget, a result beyond its bounds is not
// made: the text stays and the budget is marked.
bool SubstituteVariables(const Containers::IConstNamedAttributes& source, std::string& text, char delimiter,
                         CSubstitutionBudget* budget);
} // namespace Orvik::AppEngine

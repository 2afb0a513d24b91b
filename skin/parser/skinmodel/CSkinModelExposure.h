#pragma once

#include "skin/parser/TextHash.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Orvik::AppEngine
{
// An identifier set: exact identifiers in a hash set, identifiers holding '*'
// or '?' as patterns (case-sensitive), indexed by their text before the first
// wildcard, so that a name is matched only against the patterns whose literal
// prefix it starts with (a pattern per collection item costs the same
// however many items there are). "[*]" is recorded
// as "[]", and a member with indexes folded ("a[3].b" as "a[].b") admits
// every index. With prefix expansion, recording a.b[2].c also records a,
// a.b[2] and a.b. The set only grows until Clear.
class CSkinModelExposure : public virtual ISkinModelExposure
{
public:
    explicit CSkinModelExposure(bool prefixExpansion);

    void ExposeObject(const char* identifier) override;
    bool IsExposed(const char* identifier) const override;
    // How many patterns look-ups matched names against: their cost, for the
    // tests that bound it.
    std::size_t GetVisits() const { return m_visits; }
    void CopyExposures(ISkinModelExposure& target, const char* prefix, const char* newPrefix) const override;
    void Clear();

private:
    void Add(std::string_view text);
    bool IsMember(std::string_view text) const;

    std::unordered_set<std::string, TextHash, TextEqual> m_identifiers;
    bool m_prefixExpansion;
    std::set<std::string> m_patterns;
    // The patterns by literal prefix, and how many have a prefix of each
    // length.
    std::unordered_map<std::string, std::vector<const std::string*>, TextHash, TextEqual> m_patternsByPrefix;
    std::map<std::size_t, std::size_t> m_prefixLengths;
    mutable std::size_t m_visits = 0;
};
} // namespace Orvik::AppEngine

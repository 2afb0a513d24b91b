#pragma once

#include "skin/parser/TextHash.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"

#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Orvik::AppEngine
{
// An identifier set: exact identifiers in a hash set, identifiers holding '*'
// or '?' as patterns matched one by one (case-sensitive). "[*]" is recorded
// as "[]", and a member with indexes folded ("a[3].b" as "a[].b") admits
// every index. With prefix expansion, recording a.b[2].c also records a,
// a.b[2] and a.b. The set only grows until Clear.
class CSkinModelExposure : public virtual ISkinModelExposure
{
public:
    explicit CSkinModelExposure(bool prefixExpansion);

    void ExposeObject(const char* identifier) override;
    bool IsExposed(const char* identifier) const override;
    void CopyExposures(ISkinModelExposure& target, const char* prefix, const char* newPrefix) const override;
    void Clear();

private:
    void Add(std::string_view text);
    bool IsMember(std::string_view text) const;

    std::unordered_set<std::string, TextHash, TextEqual> m_identifiers;
    bool m_prefixExpansion;
    std::set<std::string> m_patterns;
};
} // namespace Orvik::AppEngine

#pragma once

namespace Orvik::AppEngine
{
// A set of model identifiers that a document refers to, with wildcard
// patterns and folded indexes: asked about fx[3].mix it also answers for
// fx[].mix.
class ISkinModelExposure
{
public:
    virtual void ExposeObject(const char* identifier) = 0;
    virtual bool IsExposed(const char* identifier) const = 0;
    // Adds every identifier and pattern of this set to the target; entries
    // starting with prefix + "." get newPrefix in place of prefix, or, with no
    // new prefix, lose prefix and dot.
    virtual void CopyExposures(ISkinModelExposure& target, const char* prefix,
                               const char* newPrefix) const = 0;
    virtual ~ISkinModelExposure() = default;
};
} // namespace Orvik::AppEngine

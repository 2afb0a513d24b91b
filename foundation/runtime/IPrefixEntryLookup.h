#pragma once

#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

#include <vector>

namespace Orvik::Runtime
{
// A dictionary that finds the entries whose names start with a prefix
// without a walk over all of them.
class IPrefixEntryLookup
{
public:
    using Entry = IConstDynamicObjectsDictionary::Entry;

    // The entries whose names start with the prefix (all of them for an empty
    // one), in name order; a name stays valid while its entry is stored.
    virtual std::vector<Entry> FindWithPrefix(const char* prefix) const = 0;
    virtual ~IPrefixEntryLookup() = default;
};
} // namespace Orvik::Runtime

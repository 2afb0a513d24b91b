#pragma once

#include "foundation/containers/CNamedAttributes.h"

namespace Orvik::AppEngine
{
// The attributes of one XML element as the reader delivers them: names and
// values arrive as UTF-16 and are kept as UTF-8 (an unpaired surrogate
// becomes U+FFFD).
class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    // Inserts the pair, or replaces the value of an attribute of that name.
    void AddXMLAttribute(const char16_t* name, const char16_t* value);
};
} // namespace Orvik::AppEngine

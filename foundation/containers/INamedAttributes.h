#pragma once

#include "foundation/containers/IConstNamedAttributes.h"

namespace Orvik::Containers
{
// A map from name to text that can be changed. Names and values are copied.
class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    // A null or empty name is ignored; an existing attribute of that name gets
    // the new value. A null value is stored as such and reads back as absent.
    virtual void SetAttribute(const char* name, const char* value) = 0;
    // Unknown and null names are ignored.
    virtual void RemoveAttribute(const char* name) = 0;
    virtual void Clear() = 0;
};
} // namespace Orvik::Containers

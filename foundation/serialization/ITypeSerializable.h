#pragma once

#include "foundation/serialization/ISerializable.h"

namespace Orvik::Serialization
{
// A serializable object whose class is chosen at run time: it is stored with
// its class identifier so that a reader can recreate it through the class registry.
class ITypeSerializable : public virtual ISerializable
{
public:
    // The class identifier text, a GUID in braces.
    virtual const char* GetTypeId() const = 0;
};
} // namespace Orvik::Serialization

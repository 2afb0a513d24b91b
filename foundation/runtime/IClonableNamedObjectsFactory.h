#pragma once

#include "foundation/runtime/INamedObjectsFactory.h"

namespace Orvik::Runtime
{
// A named-objects factory that can be copied: the metadata of a model
// object's description, which every copy of the description clones.
class IClonableNamedObjectsFactory : public virtual INamedObjectsFactory
{
public:
    // A new, independent factory owned by the caller.
    virtual IClonableNamedObjectsFactory* Clone() const = 0;
};
} // namespace Orvik::Runtime

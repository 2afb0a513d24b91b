#pragma once

#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

namespace Orvik::Runtime
{
// Write view of a name-keyed store of dynamic objects.
class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
{
public:
    // Removes every entry, announcing each.
    virtual void Clear() = 0;
    // Adds the object under a copy of the name; with owned the dictionary
    // deletes it when the entry goes. False when the name is taken (or null):
    // the object is then deleted at once when owned.
    virtual bool Add(const char* name, IDynamicObject* object, bool owned) = 0;
    // Removes the entry, announcing it, and deletes the object when owned.
    virtual void Remove(const char* name) = 0;
    ~IDynamicObjectsDictionary() override = default;
};
} // namespace Orvik::Runtime

#pragma once

#include "foundation/core/TOwnership.h"

namespace Orvik::Core
{
// An owning pointer whose copy holds its own clone of the object (made by the
// object's Clone) instead of sharing it. T is a const interface type whose
// Clone returns a new object owned by the caller.
template <class T>
class TOwnershipWithClone : public TOwnership<T>
{
public:
    TOwnershipWithClone() = default;
    TOwnershipWithClone(T* object, bool owned) : TOwnership<T>(object, owned) {}
    TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other), true) {}

    TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
    {
        if (this != &other)
        {
            this->Set(CloneOf(other), true);
        }
        return *this;
    }

private:
    static T* CloneOf(const TOwnershipWithClone& other)
    {
        return other.Get() != nullptr ? other.Get()->Clone() : nullptr;
    }
};
} // namespace Orvik::Core

#pragma once

#include "foundation/containers/IConstValueIterator.h"

namespace Orvik::Runtime
{
// Makes objects by name, seen through a requested interface. Several
// factories form a chain: a factory that does not handle a request answers
// null or false so that the next one is asked.
class INamedObjectsFactory
{
public:
    // A new object of that name as an untyped pointer to the interface named
    // by interfaceId, owned by the caller, or null. The context (may be null)
    // is the factory's business, for example the caller's thread invoker.
    virtual void* Create(const char* name, const char* interfaceId, void* context) const = 0;
    // Whether the factory can make objects of that name under that interface.
    virtual bool CanCreate(const char* name, const char* interfaceId) const = 0;
    // Deletes an object that this factory created under interfaceId and
    // returns true; false, with the object left alone, when the factory does
    // not handle interfaceId.
    virtual bool DestroyObject(void* object, const char* interfaceId) const = 0;
    // A new iterator over the names the factory serves, owned by the caller,
    // or null.
    virtual Containers::IConstValueIterator<const char*>* GetNames() const = 0;
    virtual ~INamedObjectsFactory() = default;
};
} // namespace Orvik::Runtime

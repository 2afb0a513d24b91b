#pragma once

#include "foundation/containers/IConstIterator.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/containers/IIterator.h"
#include "foundation/core/TIArgEventProvider.h"
#include "foundation/runtime/IDynamicObject.h"

namespace Orvik::Runtime
{
// Read view of a name-keyed store of dynamic objects.
class IConstDynamicObjectsDictionary
{
public:
    // The argument of the added and removed events: the dictionary's own copy
    // of the name and the object. Valid only during the notification.
    struct Entry
    {
        const char* name;
        IDynamicObject* object;
    };

    // The stored object (still owned by the dictionary), or null, also for a
    // null name.
    virtual IDynamicObject* Find(const char* name) const = 0;
    // New iterators, owned by the caller, in the store's own order; they must
    // not outlive the dictionary or be used across a change of it.
    virtual Containers::IIterator<IDynamicObject>* GetObjects() const = 0;
    virtual Containers::IConstIterator<IDynamicObject>* GetConstObjects() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetNames() const = 0;
    virtual Core::TIArgEventProvider<Entry&>& GetAddedEventProvider() const = 0;
    virtual Core::TIArgEventProvider<Entry&>& GetRemovedEventProvider() const = 0;
    virtual ~IConstDynamicObjectsDictionary() = default;
};
} // namespace Orvik::Runtime

#pragma once

#include "datamodel/objects/TSingleNameObjectFactory.h"

namespace Orvik::DataModel::Objects
{
// A named-objects factory of one name: it makes a new T, seen as I, when
// asked for exactly its name and I's interface GUID.
template <class I, class T> class TClassObjectFactory : public TSingleNameObjectFactory<I>
{
public:
    explicit TClassObjectFactory(const char* name) : TSingleNameObjectFactory<I>(name) {}

    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return this->CanCreate(name, interfaceId) ? static_cast<I*>(new T()) : nullptr;
    }

    Runtime::IClonableNamedObjectsFactory* Clone() const override
    {
        return new TClassObjectFactory(this->GetName());
    }
};
} // namespace Orvik::DataModel::Objects

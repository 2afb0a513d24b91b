#pragma once

#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <memory>
#include <vector>

namespace Orvik::DataModel::Objects
{
// An ordered chain of named-objects factories (owned), asked in order: the
// first object made, or the first factory that takes an object back, answers.
class CNamedObjectsFactoryAggregate : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    CNamedObjectsFactoryAggregate() = default;
    CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate& other);
    CNamedObjectsFactoryAggregate& operator=(const CNamedObjectsFactoryAggregate&) = delete;

    // Takes the factory (not null).
    void Append(Runtime::IClonableNamedObjectsFactory* factory);

    // Null for a null name or interface id, without asking the factories.
    void* Create(const char* name, const char* interfaceId, void* context) const override;
    bool CanCreate(const char* name, const char* interfaceId) const override;
    bool DestroyObject(void* object, const char* interfaceId) const override;
    // Every factory's names in order; never null.
    Containers::IConstValueIterator<const char*>* GetNames() const override;
    IClonableNamedObjectsFactory* Clone() const override;

private:
    std::vector<std::unique_ptr<Runtime::IClonableNamedObjectsFactory>> m_factories;
};
} // namespace Orvik::DataModel::Objects

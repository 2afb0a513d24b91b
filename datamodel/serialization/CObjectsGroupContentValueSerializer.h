#pragma once

#include "datamodel/serialization/IValueSerialize.h"

namespace Orvik::DataModel
{
class IConstObjectsGroup;
class IDataModelPersistencyPolicy;

// Writes a group's whole content as one nested object value. The group and
// the policy (may be null) are borrowed.
class CObjectsGroupContentValueSerializer : public virtual Serialization::IValueSerialize
{
public:
    CObjectsGroupContentValueSerializer(const IConstObjectsGroup& group,
                                        const IDataModelPersistencyPolicy* policy);

    bool Serialize(Serialization::IWriteDataHolder& holder) const override;

protected:
    const IDataModelPersistencyPolicy* GetPolicy() const { return m_policy; }

private:
    const IConstObjectsGroup& m_group;
    const IDataModelPersistencyPolicy* m_policy;
};
} // namespace Orvik::DataModel

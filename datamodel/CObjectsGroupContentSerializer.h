#pragma once

#include "foundation/serialization/ISerialize.h"

namespace Orvik::DataModel
{
class IConstObjectsGroup;
class IDataModelPersistencyPolicy;

// Writes the members of a group (borrowed) as model objects, each under its
// member name, as the policy (borrowed, may be null) allows. Made on the
// stack for one call.
class CObjectsGroupContentSerializer : public virtual Serialization::ISerialize
{
public:
    CObjectsGroupContentSerializer(const IConstObjectsGroup& group,
                                   const IDataModelPersistencyPolicy* policy);

    // False when a member has no value writer or a write failed; every
    // member is tried.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;

private:
    const IConstObjectsGroup& m_group;
    const IDataModelPersistencyPolicy* m_policy;
};
} // namespace Orvik::DataModel

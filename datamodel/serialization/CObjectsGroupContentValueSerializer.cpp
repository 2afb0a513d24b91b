/*
 * Wraps the group in a content serializer for the length of one call, so the group's members are
 * written inside a single nested object of the holder.
 */
#include "datamodel/serialization/CObjectsGroupContentValueSerializer.h"

#include "datamodel/CObjectsGroupContentSerializer.h"

#include "foundation/serialization/IWriteDataHolder.h"

namespace Orvik::DataModel
{
CObjectsGroupContentValueSerializer::CObjectsGroupContentValueSerializer(
    const IConstObjectsGroup& group, const IDataModelPersistencyPolicy* policy)
    : m_group(group), m_policy(policy)
{
}

bool CObjectsGroupContentValueSerializer::Serialize(Serialization::IWriteDataHolder& holder) const
{
    return holder.WriteObject(CObjectsGroupContentSerializer(m_group, m_policy));
}
} // namespace Orvik::DataModel

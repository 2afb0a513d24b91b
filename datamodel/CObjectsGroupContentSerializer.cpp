/*
 * Hands a group's members, the stream and the policy to WriteModelObjects, the counterpart of the
 * ReadModelObjects call in the deserializer.
 */
#include "datamodel/CObjectsGroupContentSerializer.h"

#include "datamodel/IConstObjectsGroup.h"
#include "datamodel/serialization/ModelValues.h"

namespace Orvik::DataModel
{
CObjectsGroupContentSerializer::CObjectsGroupContentSerializer(const IConstObjectsGroup& group,
                                                               const IDataModelPersistencyPolicy* policy)
    : m_group(group), m_policy(policy)
{
}

bool CObjectsGroupContentSerializer::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The helper's result goes straight to the caller, whereas the deserializer reports true
    // regardless.
    return WriteModelObjects(stream, m_group.GetObjects(), m_policy);
}
} // namespace Orvik::DataModel

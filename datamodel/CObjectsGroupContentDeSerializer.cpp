/*
 * Hands a group's members to ReadModelObjects together with the stream and the policy, and records
 * that it was called at all.
 */
#include "datamodel/CObjectsGroupContentDeSerializer.h"

#include "datamodel/IObjectsGroup.h"
#include "datamodel/serialization/ModelValues.h"

namespace Orvik::DataModel
{
CObjectsGroupContentDeSerializer::CObjectsGroupContentDeSerializer(IObjectsGroup& group,
                                                                   const IDataModelPersistencyPolicy* policy)
    : m_read(false), m_group(group), m_policy(policy)
{
}

bool CObjectsGroupContentDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Set ahead of the read, so it holds even when the stream has no value for any member.
    m_read = true;
    ReadModelObjects(stream, m_group.GetObjects(), m_policy);
    return true;
}
} // namespace Orvik::DataModel

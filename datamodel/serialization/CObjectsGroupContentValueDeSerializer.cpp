/*
 * Reads a group's nested object through a content reader that notes whether the holder ever ran
 * it. If it did not, the same reader runs over an empty object.
 */
#include "datamodel/serialization/CObjectsGroupContentValueDeSerializer.h"

#include "datamodel/CObjectsGroupContentDeSerializer.h"
#include "datamodel/IObjectsGroup.h"

#include "foundation/serialization/CEmptyDataObject.h"
#include "foundation/serialization/IReadDataHolder.h"

namespace Orvik::DataModel
{
CObjectsGroupContentValueDeSerializer::CObjectsGroupContentValueDeSerializer(
    IObjectsGroup& group, const IDataModelPersistencyPolicy* policy)
    : CObjectsGroupContentValueSerializer(group, policy), m_target(group)
{
}

bool CObjectsGroupContentValueDeSerializer::DeSerialize(const Serialization::IReadDataHolder& holder)
{
    CObjectsGroupContentDeSerializer content(m_target, GetPolicy());
    const bool result = holder.ReadObject(content);
    if (!content.WasRead())
    {
        Serialization::CEmptyDataObject nothing(holder.GetContext(), holder.GetFlag());
        content.DeSerialize(nothing);
    }
    // This stays the holder's own answer: the pass over the empty object does not change it.
    return result;
}
} // namespace Orvik::DataModel

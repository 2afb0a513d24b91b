#pragma once

#include "datamodel/serialization/CObjectsGroupContentValueSerializer.h"
#include "datamodel/serialization/IValueSerializable.h"

namespace Orvik::DataModel
{
class IObjectsGroup;

// Writes and reads a group's whole content as one nested object value. When
// the holder has no object, the members read from nothing under the holder's
// partial flag and context, so each applies its rule for a missing value.
class CObjectsGroupContentValueDeSerializer : public CObjectsGroupContentValueSerializer,
                                              public virtual Serialization::IValueSerializable
{
public:
    CObjectsGroupContentValueDeSerializer(IObjectsGroup& group, const IDataModelPersistencyPolicy* policy);

    // The holder's answer to reading the nested object.
    bool DeSerialize(const Serialization::IReadDataHolder& holder) override;

private:
    IObjectsGroup& m_target;
};
} // namespace Orvik::DataModel

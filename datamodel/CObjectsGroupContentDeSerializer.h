#pragma once

#include "foundation/serialization/IDeSerialize.h"

namespace Orvik::DataModel
{
class IObjectsGroup;
class IDataModelPersistencyPolicy;

// Reads the members of a group (borrowed) back, members with a persistence
// priority first, as the policy (borrowed, may be null) allows. Every member
// reads, so one missing from the stream applies its own rule for a missing
// value; stored names that are no member are ignored. Made on the stack for
// one call; WasRead tells afterwards whether a stream ran it.
class CObjectsGroupContentDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CObjectsGroupContentDeSerializer(IObjectsGroup& group, const IDataModelPersistencyPolicy* policy);

    // True, whatever the members report.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool WasRead() const { return m_read; }

private:
    bool m_read;
    IObjectsGroup& m_group;
    const IDataModelPersistencyPolicy* m_policy;
};
} // namespace Orvik::DataModel

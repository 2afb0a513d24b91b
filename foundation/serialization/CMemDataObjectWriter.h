#pragma once

#include "foundation/serialization/ISerialize.h"

namespace Orvik::Serialization
{
class CMemDataObject;

// Replays the values of a memory data object (not owned) as plain named
// values of the stream it serializes into.
class CMemDataObjectWriter : public virtual ISerialize
{
public:
    explicit CMemDataObjectWriter(const CMemDataObject* object);

    // False without an object.
    bool Serialize(IWriteDataStream& stream) const override;

private:
    const CMemDataObject* m_object;
};
} // namespace Orvik::Serialization

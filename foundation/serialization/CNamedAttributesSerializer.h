#pragma once

#include "foundation/serialization/ISerialize.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
// Writes a named-attributes set as the object "namedValues": a counted list of
// items "item0", "item1", ... each holding the strings "name" and "value",
// sorted by name so that equal sets are stored alike.
class CNamedAttributesSerializer : public virtual ISerialize
{
public:
    // The source is not owned; null writes an empty list.
    explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes* source);

    bool Serialize(IWriteDataStream& stream) const override;

private:
    const Containers::IConstNamedAttributes* m_source;
};
} // namespace Orvik::Serialization

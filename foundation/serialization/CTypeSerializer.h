#pragma once

#include "foundation/serialization/ISerialize.h"

namespace Orvik::Serialization
{
class ITypeSerializable;

// Writes a polymorphic object (not owned, may be null) as a typed value:
// "isNull", then its class GUID as "type" and its own values under the content
// name of that class (TypedValue.h). An object whose GetTypeId gives no text
// is written as "isNull" = false alone.
class CTypeSerializer : public virtual ISerialize
{
public:
    explicit CTypeSerializer(const ITypeSerializable* object);

    bool Serialize(IWriteDataStream& stream) const override;

private:
    const ITypeSerializable* m_object;
};
} // namespace Orvik::Serialization

/*
 * Writes the null mark first, then the type, then the content, and stops at the first write that
 * fails, so earlier values may already be in the stream.
 */
#include "foundation/serialization/CTypeSerializer.h"

#include "foundation/serialization/ITypeSerializable.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TypedValue.h"

namespace Orvik::Serialization
{
CTypeSerializer::CTypeSerializer(const ITypeSerializable* object) : m_object(object) {}

bool CTypeSerializer::Serialize(IWriteDataStream& stream) const
{
    const bool isNull = m_object == nullptr;
    if (!stream.WriteBool(kTypedValueIsNull, isNull))
    {
        return false;
    }
    if (isNull)
    {
        return true;
    }
    const char* type = m_object->GetTypeId();
    // Without a type there is no content name to write under, so this still counts as success.
    if (type == nullptr || *type == 0)
    {
        return true;
    }
    if (!stream.WriteString(kTypedValueType, type))
    {
        return false;
    }
    return stream.WriteObject(MakeTypedContentName(type).GetCString(), *m_object);
}
} // namespace Orvik::Serialization

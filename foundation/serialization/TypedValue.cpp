/*
 * Builds the name under which a polymorphic object's values are stored and reads them back, trying
 * the class-specific name before the plain one.
 */
#include "foundation/serialization/TypedValue.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TextEncodings.h"

namespace Orvik::Serialization
{
Core::CCharString MakeTypedContentName(const char* classId)
{
    Core::CCharString plain(kTypedValueContent);
    if (classId != nullptr)
    {
        plain.Append(classId);
    }
    Core::CCharString name;
    // Attach takes over the encoder's array, so nothing is freed here.
    name.Attach(EncodeBase64Name(plain.GetCString(), static_cast<std::size_t>(plain.GetLength())));
    return name;
}

bool ReadTypedContent(const IReadDataStream& stream, const char* classId, IDeSerialize& object)
{
    return stream.ReadObject(MakeTypedContentName(classId).GetCString(), object) ||
           stream.ReadObject(kTypedValueContent, object);
}
} // namespace Orvik::Serialization

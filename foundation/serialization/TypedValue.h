#pragma once

#include "foundation/core/CCharString.h"

namespace Orvik::Serialization
{
class IDeSerialize;
class IReadDataStream;

// The stored form of a polymorphic object (a typed value): the boolean
// "isNull", then, for an object whose class names itself, the string "type"
// (its class GUID) and an object entry with the object's own values, named by
// MakeTypedContentName.
inline constexpr const char* kTypedValueIsNull = "isNull";
inline constexpr const char* kTypedValueType = "type";
// The plain name of the content entry, which readers accept too.
inline constexpr const char* kTypedValueContent = "content";

// "content" followed by the class GUID, encoded with EncodeBase64Name so that
// the name is a valid XML name (it begins with "Y29udGVudH").
Core::CCharString MakeTypedContentName(const char* classId);

// Reads the object's own values from the content entry of a typed value of
// that class, or, when there is none, from the entry named "content"; the
// object's result.
bool ReadTypedContent(const IReadDataStream& stream, const char* classId, IDeSerialize& object);
} // namespace Orvik::Serialization

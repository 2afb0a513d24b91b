/*
 * Implements the value of a property that has nothing to store, so reading and writing succeed
 * without touching the stream. Identity rests on the class id: the interface lookup answers for
 * that id alone, and equality asks the other value for the same id.
 */
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"

#include <cstring>

namespace Orvik::DataModel::Objects
{
namespace
{
constexpr const char* kClassId = Runtime::TTypeIdentity<CEmptyDynamicPropertyValue>::Id;

bool IsOwnClass(const char* typeId)
{
    // The null test comes first because strcmp must not be given a null pointer.
    return typeId != nullptr && std::strcmp(typeId, kClassId) == 0;
}
} // namespace

const void* CEmptyDynamicPropertyValue::GetInterface(const char* typeId) const
{
    return IsOwnClass(typeId) ? this : nullptr;
}

void* CEmptyDynamicPropertyValue::GetInterface(const char* typeId)
{
    return IsOwnClass(typeId) ? this : nullptr;
}

bool CEmptyDynamicPropertyValue::Serialize(Serialization::IWriteDataStream&) const
{
    return true;
}

bool CEmptyDynamicPropertyValue::DeSerialize(const Serialization::IReadDataStream&)
{
    return true;
}

const char* CEmptyDynamicPropertyValue::GetTypeId() const
{
    return kClassId;
}

IDynamicPropertyValue* CEmptyDynamicPropertyValue::Clone() const
{
    return new CEmptyDynamicPropertyValue();
}

bool CEmptyDynamicPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    // No content is compared, since two objects answering to this id cannot differ.
    return other.GetInterface(kClassId) != nullptr;
}
} // namespace Orvik::DataModel::Objects

#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"

namespace Orvik::DataModel::Objects
{
// The custom-property value that holds nothing: the default of every
// custom-property description. It stores nothing and reads nothing.
class CEmptyDynamicPropertyValue : public virtual IDynamicPropertyValue
{
public:
    // Itself for its own class GUID, else null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetTypeId() const override;
    IDynamicPropertyValue* Clone() const override;
    // True for every other empty value.
    bool IsEqual(const IDynamicPropertyValue& other) const override;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::CEmptyDynamicPropertyValue>
{
    static constexpr const char* Id = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
};
} // namespace Orvik::Runtime

#pragma once

#include "foundation/serialization/ISerializable.h"

#include <optional>
#include <string>
#include <vector>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
// One attribute in the stored form of a named-attributes set: an object
// holding the strings "name" and "value" (a null string for a null value).
// The set is stored as the object "namedValues" holding the counted list of
// items "item" ("itemCount", then "item0", "item1", ...).
class CNamedAttributeItem : public virtual ISerializable
{
public:
    static constexpr const char* kListName = "namedValues";
    static constexpr const char* kItemName = "item";

    CNamedAttributeItem() = default;
    CNamedAttributeItem(const char* name, const char* value);

    // The attributes of the set sorted by name in ascending unsigned byte order (stable).
    static std::vector<CNamedAttributeItem>
    GetSortedItems(const Containers::IConstNamedAttributes& attributes);

    const char* GetName() const { return m_name.c_str(); }
    // Null for a null value.
    const char* GetValue() const { return m_value ? m_value->c_str() : nullptr; }

    bool Serialize(IWriteDataStream& stream) const override;
    // A complete stream must hold both strings; on a partial stream a missing
    // one keeps its current text.
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    std::string m_name;
    std::optional<std::string> m_value;
};
} // namespace Orvik::Serialization

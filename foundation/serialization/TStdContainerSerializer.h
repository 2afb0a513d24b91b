#pragma once

#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/TContainerItem.h"

#include <string>

namespace Orvik::Serialization
{
// Writes a list as a counted sequence: the integer item name + "Count", then
// each element under the item name followed by its index in decimal ("id0",
// "id1", ...). The list is not owned and must outlive the call.
template <class TList> class TStdContainerSerializer : public virtual ISerialize
{
public:
    TStdContainerSerializer(const TList& list, const char* itemName) : m_list(list), m_itemName(itemName) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        using Item = TContainerItem<typename TList::value_type>;
        std::string name(m_itemName);
        const std::size_t baseLength = name.size();
        name += "Count";
        bool result = stream.WriteInt(name.c_str(), static_cast<int>(m_list.size()));
        int index = 0;
        for (const auto& element : m_list)
        {
            name.resize(baseLength);
            name += std::to_string(index++);
            result = Item::Write(stream, name.c_str(), element) && result;
        }
        return result;
    }

private:
    const TList& m_list;
    const char* m_itemName;
};
} // namespace Orvik::Serialization

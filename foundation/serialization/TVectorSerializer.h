#pragma once

#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/TVectorItem.h"

#include <string>
#include <type_traits>

namespace Orvik::Serialization
{
// Writes a growable vector (GetData, GetCount) as a counted sequence: the
// integer item name + "Count", then each element under the item name followed
// by its index in decimal ("value0", "value1", ...). The vector is not owned
// and must outlive the call. True only when every write succeeded.
template <class V> class TVectorSerializer : public virtual ISerialize
{
public:
    TVectorSerializer(const V& vector, const char* itemName) : m_vector(vector), m_itemName(itemName) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        using Element = std::remove_cvref_t<decltype(*m_vector.GetData())>;
        std::string name(m_itemName);
        const std::size_t baseLength = name.size();
        name += "Count";
        const int count = m_vector.GetCount();
        bool result = stream.WriteInt(name.c_str(), count);
        for (int index = 0; index < count; ++index)
        {
            name.resize(baseLength);
            name += std::to_string(index);
            result = TVectorItem<Element>::Write(stream, name.c_str(), m_vector.GetData()[index]) && result;
        }
        return result;
    }

private:
    const V& m_vector;
    const char* m_itemName;
};
} // namespace Orvik::Serialization

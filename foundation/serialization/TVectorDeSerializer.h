#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TVectorItem.h"

#include <string>
#include <type_traits>

namespace Orvik::Serialization
{
// Reads the elements of a sequence written by TVectorSerializer into a vector
// (GetData, GetCount) of the size it already has, ignoring the stored count:
// element i from the item name followed by i. An element that is missing keeps
// its value. True when every element was read or the stream is partial.
template <class V> class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(V& vector, const char* itemName) : m_vector(vector), m_itemName(itemName) {}

    bool DeSerialize(const IReadDataStream& stream) override
    {
        using Element = std::remove_cvref_t<decltype(*m_vector.GetData())>;
        std::string name(m_itemName);
        const std::size_t baseLength = name.size();
        bool result = true;
        for (int index = 0; index < m_vector.GetCount(); ++index)
        {
            name.resize(baseLength);
            name += std::to_string(index);
            result = TVectorItem<Element>::Read(stream, name.c_str(), m_vector.GetData()[index]) && result;
        }
        return result || stream.GetFlag();
    }

private:
    V& m_vector;
    const char* m_itemName;
};
} // namespace Orvik::Serialization

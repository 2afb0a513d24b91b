#pragma once

#include "foundation/serialization/TStdContainerDeSerializer.h"
#include "foundation/serialization/TVectorDeSerializer.h"

#include <string>

namespace Orvik::Serialization
{
// Reads a sequence written by TVectorSerializer into a growable vector
// (GetData, GetCount, SetSize): the item name + "Count" first, the vector
// sized to it, then the elements as TVectorDeSerializer reads them.
//
// A missing count fails on a complete stream with the vector unchanged; on a
// partial stream the elements are read at the vector's current size. A stored
// count that is negative or above kMaxContainerCount is refused before
// anything is resized: the read fails, whatever the stream's flag, with the
// vector unchanged, and HasInvalidCount tells the caller so.
template <class V> class TDynamicVectorDeSerializer : public virtual IDeSerialize
{
public:
    TDynamicVectorDeSerializer(V& vector, const char* itemName)
        : m_vector(vector), m_itemName(itemName), m_invalidCount(false)
    {
    }

    bool HasInvalidCount() const { return m_invalidCount; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        const std::string countName = std::string(m_itemName) + "Count";
        int count = 0;
        if (stream.ReadInt(countName.c_str(), count))
        {
            if (count < 0 || count > kMaxContainerCount)
            {
                m_invalidCount = true;
                return false;
            }
            m_vector.SetSize(count, true);
        }
        else if (!stream.GetFlag())
        {
            return false;
        }
        TVectorDeSerializer<V> elements(m_vector, m_itemName);
        return elements.DeSerialize(stream);
    }

private:
    V& m_vector;
    const char* m_itemName;
    bool m_invalidCount;
};
} // namespace Orvik::Serialization

#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/TContainerItem.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <list>
#include <string>

namespace Orvik::Serialization
{
// The largest count a counted list may give. A count above it, or a negative
// one, is not believed: it is treated as a missing count.
inline constexpr int kMaxContainerCount = 1 << 20;

// Reads a list written by TStdContainerSerializer back into an existing list
// (not owned): element i is read in place from the item name followed by i,
// new elements are appended and surplus ones erased.
//
// On a complete stream a missing count fails with the list unchanged, and a
// missing element fails the read; no element is appended after a failed read,
// so a count larger than the stream's items costs only the items present. On
// a partial stream a missing count keeps the list's length, a missing element
// keeps its current value, and new elements missing from the stream are
// appended as made (a null text, zero, an empty record); the read succeeds.
template <class TElement, class TList = std::list<TElement>>
class TStdContainerDeSerializer : public virtual IDeSerialize
{
public:
    // Prepares each newly made element before it is read.
    using Initializer = std::function<void(TElement&)>;

    TStdContainerDeSerializer(TList& list, const char* itemName, Initializer initializer = nullptr)
        : m_visited(false), m_list(list), m_itemName(itemName), m_initializer(std::move(initializer))
    {
    }

    // True once DeSerialize ran, so that a caller can tell a missing list.
    bool WasVisited() const { return m_visited; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        using Item = TContainerItem<TElement>;
        m_visited = true;
        const bool partial = stream.GetFlag();
        std::string name(m_itemName);
        const std::size_t baseLength = name.size();
        name += "Count";
        int count = 0;
        if (!stream.ReadInt(name.c_str(), count) || count < 0 || count > kMaxContainerCount)
        {
            if (!partial)
            {
                return false;
            }
            count = static_cast<int>(std::min<std::size_t>(m_list.size(), INT_MAX));
        }
        const auto itemName = [&](int index)
        {
            name.resize(baseLength);
            name += std::to_string(index);
            return name.c_str();
        };
        bool result = true;
        int index = 0;
        auto element = m_list.begin();
        for (; index < count && element != m_list.end(); ++index, ++element)
        {
            result = Item::Read(stream, itemName(index), *element) && result;
        }
        m_list.erase(element, m_list.end());
        for (; index < count && (result || partial); ++index)
        {
            TElement fresh{};
            if (m_initializer)
            {
                m_initializer(fresh);
            }
            result = Item::Read(stream, itemName(index), fresh) && result;
            if (result || partial)
            {
                m_list.push_back(std::move(fresh));
            }
        }
        return result || partial;
    }

private:
    bool m_visited;
    TList& m_list;
    const char* m_itemName;
    Initializer m_initializer;
};
} // namespace Orvik::Serialization

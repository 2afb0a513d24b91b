/*
 * Reads the items from the stream first and only then clears and refills the target, so the
 * attributes pass through a vector of copies.
 */
#include "foundation/serialization/CNamedAttributesDeSerializer.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/serialization/CNamedAttributeItem.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TStdContainerDeSerializer.h"

namespace Orvik::Serialization
{
CNamedAttributesDeSerializer::CNamedAttributesDeSerializer(Containers::INamedAttributes* target)
    : m_target(target)
{
}

bool CNamedAttributesDeSerializer::DeSerialize(const IReadDataStream& stream)
{
    using Items = std::vector<CNamedAttributeItem>;
    const bool partial = stream.GetFlag();
    // On a partial stream item i updates the i-th attribute in name order.
    Items items = partial ? CNamedAttributeItem::GetSortedItems(*m_target) : Items();
    TStdContainerDeSerializer<CNamedAttributeItem, Items> reader(items, CNamedAttributeItem::kItemName);
    const bool read = stream.ReadObject(CNamedAttributeItem::kListName, reader);
    // The items are copies, so clearing loses nothing a partial stream needs: with a=1 and b=2
    // held and only the value of item 0 read as 5, the target is refilled with a=5 and b=2.
    m_target->Clear();
    if (!read && !partial)
    {
        return false;
    }
    for (const CNamedAttributeItem& item : items)
    {
        m_target->SetAttribute(item.GetName(), item.GetValue());
    }
    return true;
}
} // namespace Orvik::Serialization

/*
 * Copies the source's attributes into sorted items and writes them as one counted list. The source
 * is read when Serialize runs, not at construction, so it must live until then, and changes made
 * in between are written.
 */
#include "foundation/serialization/CNamedAttributesSerializer.h"

#include "foundation/serialization/CNamedAttributeItem.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TStdContainerSerializer.h"

namespace Orvik::Serialization
{
CNamedAttributesSerializer::CNamedAttributesSerializer(const Containers::IConstNamedAttributes* source)
    : m_source(source)
{
}

bool CNamedAttributesSerializer::Serialize(IWriteDataStream& stream) const
{
    using Items = std::vector<CNamedAttributeItem>;
    const Items items = m_source != nullptr ? CNamedAttributeItem::GetSortedItems(*m_source) : Items();
    return stream.WriteObject(CNamedAttributeItem::kListName,
                              TStdContainerSerializer<Items>(items, CNamedAttributeItem::kItemName));
}
} // namespace Orvik::Serialization

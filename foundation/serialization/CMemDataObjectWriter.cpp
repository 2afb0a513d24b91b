/*
 * Lets the values of a memory data object be written wherever an ISerialize is accepted, by
 * forwarding to its WriteValues.
 */
#include "foundation/serialization/CMemDataObjectWriter.h"

#include "foundation/serialization/CMemDataObject.h"

namespace Orvik::Serialization
{
CMemDataObjectWriter::CMemDataObjectWriter(const CMemDataObject* object) : m_object(object) {}

bool CMemDataObjectWriter::Serialize(IWriteDataStream& stream) const
{
    return m_object != nullptr && m_object->WriteValues(stream);
}
} // namespace Orvik::Serialization

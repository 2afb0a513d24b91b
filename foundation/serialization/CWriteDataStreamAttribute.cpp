/*
 * Binds a write stream and a name so that code which writes one value needs to know neither.
 * Writes are forwarded with the stored name, and the stream's result is returned. Only WriteObject
 * treats an empty name differently.
 */
#include "foundation/serialization/CWriteDataStreamAttribute.h"

#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Serialization
{
// Only the stream's address is kept, so the stream must outlive this holder.
CWriteDataStreamAttribute::CWriteDataStreamAttribute(IWriteDataStream& stream, const char* name)
    : m_name(name), m_stream(&stream)
{
}

bool CWriteDataStreamAttribute::WriteObject(const ISerialize& writer)
{
    // With an empty name the object's values go straight into the stream's current level, without
    // a nested object around them.
    if (m_name.IsEmpty())
    {
        return writer.Serialize(*m_stream);
    }
    return m_stream->WriteObject(m_name.GetCString(), writer);
}

bool CWriteDataStreamAttribute::WriteData(const void* data, std::int64_t size)
{
    return m_stream->WriteData(m_name.GetCString(), data, size);
}

bool CWriteDataStreamAttribute::WriteString(const char* text)
{
    return m_stream->WriteString(m_name.GetCString(), text);
}

bool CWriteDataStreamAttribute::WriteDouble(const double& value)
{
    return m_stream->WriteDouble(m_name.GetCString(), value);
}

bool CWriteDataStreamAttribute::WriteFloat(const float& value)
{
    return m_stream->WriteFloat(m_name.GetCString(), value);
}

bool CWriteDataStreamAttribute::WriteInt64(const std::int64_t& value)
{
    return m_stream->WriteInt64(m_name.GetCString(), value);
}

bool CWriteDataStreamAttribute::WriteInt(const int& value)
{
    return m_stream->WriteInt(m_name.GetCString(), value);
}

bool CWriteDataStreamAttribute::WriteBool(const bool& value)
{
    return m_stream->WriteBool(m_name.GetCString(), value);
}
} // namespace Orvik::Serialization

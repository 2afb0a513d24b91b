/*
 * Binds a stream and a name so that code which reads one value needs to know neither. Reads are
 * forwarded with the stored name, and outputs and failures are those of the stream. Only
 * ReadObject treats an empty name differently.
 */
#include "foundation/serialization/CReadDataStreamAttribute.h"

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"

namespace Orvik::Serialization
{
// Only the stream's address is kept, so the stream must live as long as this holder.
CReadDataStreamAttribute::CReadDataStreamAttribute(const IReadDataStream& stream, const char* name)
    : m_name(name), m_stream(&stream)
{
}

bool CReadDataStreamAttribute::GetFlag() const
{
    return m_stream->GetFlag();
}

bool CReadDataStreamAttribute::ReadObject(IDeSerialize& reader) const
{
    // An empty name stands for the level the stream is already at: the reader runs on the stream
    // itself and no nested object is looked up. The other reads pass an empty name on as it is.
    if (m_name.IsEmpty())
    {
        return reader.DeSerialize(*m_stream);
    }
    return m_stream->ReadObject(m_name.GetCString(), reader);
}

bool CReadDataStreamAttribute::ReadData(unsigned char*& data, std::int64_t& size) const
{
    return m_stream->ReadData(m_name.GetCString(), data, size);
}

bool CReadDataStreamAttribute::ReadData(unsigned char*& data, int& size) const
{
    return m_stream->ReadData(m_name.GetCString(), data, size);
}

bool CReadDataStreamAttribute::ReadString(char*& text) const
{
    return m_stream->ReadString(m_name.GetCString(), text);
}

bool CReadDataStreamAttribute::ReadDouble(double& value) const
{
    return m_stream->ReadDouble(m_name.GetCString(), value);
}

bool CReadDataStreamAttribute::ReadFloat(float& value) const
{
    return m_stream->ReadFloat(m_name.GetCString(), value);
}

bool CReadDataStreamAttribute::ReadInt64(std::int64_t& value) const
{
    return m_stream->ReadInt64(m_name.GetCString(), value);
}

bool CReadDataStreamAttribute::ReadInt(int& value) const
{
    return m_stream->ReadInt(m_name.GetCString(), value);
}

bool CReadDataStreamAttribute::ReadBool(bool& value) const
{
    return m_stream->ReadBool(m_name.GetCString(), value);
}

const Containers::IConstNamedAttributes* CReadDataStreamAttribute::GetContext() const
{
    return m_stream->GetContext();
}
} // namespace Orvik::Serialization

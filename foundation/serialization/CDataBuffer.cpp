/*
 * Keeps one value in m_value, which pairs a type code with either bytes or a child object. Reads
 * and comparisons name the kind they expect, and WriteTo replays the value by calling the read of
 * its kind and handing the result to the matching write of the stream. Serialize puts the kind's
 * name before the value; DeSerialize reads that name first, because it decides which read fetches
 * the value. When that read fails, the stream's partial flag decides whether a current value of
 * the same kind may stay.
 */
#include "foundation/serialization/CDataBuffer.h"

#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CMemDataObjectWriter.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Serialization
{
namespace
{
// Both names are part of the stored form: DeSerialize looks the values up by them, so changing
// either one leaves existing saves without a match.
const char kTypeName[] = "type";
const char kValueName[] = "value";
} // namespace

// The context is kept as a bare pointer and passed to each child made later, so it has to outlive
// the buffer.
CDataBuffer::CDataBuffer(std::uint64_t size, const Containers::IConstNamedAttributes* context)
    : m_context(context)
{
    m_value.Allocate(size);
}

CDataBuffer::~CDataBuffer()
{
    m_value.Clear();
}

void CDataBuffer::Clear()
{
    m_value.Clear();
}

int CDataBuffer::GetTypeCode() const
{
    return m_value.GetType();
}

std::uint64_t CDataBuffer::GetLength() const
{
    return m_value.GetLength();
}

bool CDataBuffer::ReadData(void* buffer, std::int64_t& size) const
{
    return m_value.ReadDataInto(buffer, size);
}

bool CDataBuffer::IsEqualData(const void* data, std::int64_t size) const
{
    return m_value.IsEqualData(data, size);
}

bool CDataBuffer::IsEqualString(const char* text) const
{
    return m_value.IsEqualString(text);
}

// The kind is compared as well as the bytes: a stored float 1.0 does not equal the double 1.0, and
// 0.0 does not equal -0.0 because their sign bits differ.
bool CDataBuffer::IsEqualDouble(const double& value) const
{
    return m_value.IsEqualScalar(kDataFloat64, value);
}

bool CDataBuffer::IsEqualFloat(const float& value) const
{
    return m_value.IsEqualScalar(kDataFloat32, value);
}

bool CDataBuffer::IsEqualInt64(const std::int64_t& value) const
{
    return m_value.IsEqualScalar(kDataInt64, value);
}

bool CDataBuffer::IsEqualInt(const int& value) const
{
    return m_value.IsEqualScalar(kDataInt32, value);
}

bool CDataBuffer::IsEqualBool(const bool& value) const
{
    return m_value.IsEqualBool(value);
}

const char* CDataBuffer::GetTypeId() const
{
    return Runtime::TTypeIdentity<CDataBuffer>::Id;
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
{
    switch (m_value.GetType())
    {
    case kDataObject:
        // The wrapper makes the child's values arrive as plain named values, whereas Serialize
        // hands over the child itself. An object type without a child writes nothing and returns
        // false.
        return m_value.HoldsObject() && stream.WriteObject(name, CMemDataObjectWriter(m_value.GetChild()));
    case kDataBool:
    {
        bool value = false;
        // The order within the condition matters: a failed read stops here, so the initial false
        // is not written as if it were the value. The number cases below work the same way.
        return ReadBool(value) && stream.WriteBool(name, value);
    }
    case kDataInt32:
    {
        int value = 0;
        return ReadInt(value) && stream.WriteInt(name, value);
    }
    case kDataFloat32:
    {
        float value = 0;
        return ReadFloat(value) && stream.WriteFloat(name, value);
    }
    case kDataFloat64:
    {
        double value = 0;
        return ReadDouble(value) && stream.WriteDouble(name, value);
    }
    case kDataInt64:
    {
        std::int64_t value = 0;
        return ReadInt64(value) && stream.WriteInt64(name, value);
    }
    case kDataString:
        // A null string replays as a null string.
        return stream.WriteString(name, reinterpret_cast<const char*>(m_value.GetBlock()));
    case kDataBytes:
        return stream.WriteData(name, m_value.GetBlock(), static_cast<std::int64_t>(m_value.GetLength()));
    default:
        return false;
    }
}

bool CDataBuffer::GetFlag() const
{
    return false;
}

// The reader works on the buffer's own child, not on a copy, and its result is returned. For
// another kind of value the reader is not called.
bool CDataBuffer::ReadObject(IDeSerialize& reader) const
{
    return m_value.HoldsObject() && reader.DeSerialize(*m_value.GetChild());
}

bool CDataBuffer::ReadData(unsigned char*& data, std::int64_t& size) const
{
    return m_value.ReadData(data, size);
}

bool CDataBuffer::ReadData(unsigned char*& data, int& size) const
{
    return m_value.ReadData(data, size);
}

bool CDataBuffer::ReadString(char*& text) const
{
    return m_value.ReadString(text);
}

bool CDataBuffer::ReadDouble(double& value) const
{
    return m_value.ReadScalar(kDataFloat64, value);
}

bool CDataBuffer::ReadFloat(float& value) const
{
    return m_value.ReadScalar(kDataFloat32, value);
}

bool CDataBuffer::ReadInt64(std::int64_t& value) const
{
    return m_value.ReadScalar(kDataInt64, value);
}

bool CDataBuffer::ReadInt(int& value) const
{
    return m_value.ReadScalar(kDataInt32, value);
}

bool CDataBuffer::ReadBool(bool& value) const
{
    return m_value.ReadBool(value);
}

const Containers::IConstNamedAttributes* CDataBuffer::GetContext() const
{
    return m_context;
}

bool CDataBuffer::WriteObject(const ISerialize& writer)
{
    if (!m_value.HoldsObject())
    {
        // A value of another kind is dropped before the new child goes in, and the storage owns
        // that child from then on. After WriteInt a WriteObject starts with an empty child, but a
        // second WriteObject adds to what the first one wrote.
        m_value.Clear();
        m_value.Attach(new CMemDataObject(m_context));
    }
    writer.Serialize(*m_value.GetChild());
    return true;
}

bool CDataBuffer::WriteData(const void* data, std::int64_t size)
{
    return m_value.WriteData(data, size);
}

bool CDataBuffer::WriteString(const char* text)
{
    m_value.WriteString(text);
    return true;
}

bool CDataBuffer::WriteDouble(const double& value)
{
    m_value.WriteScalar(kDataFloat64, value);
    return true;
}

bool CDataBuffer::WriteFloat(const float& value)
{
    m_value.WriteScalar(kDataFloat32, value);
    return true;
}

bool CDataBuffer::WriteInt64(const std::int64_t& value)
{
    m_value.WriteScalar(kDataInt64, value);
    return true;
}

bool CDataBuffer::WriteInt(const int& value)
{
    m_value.WriteScalar(kDataInt32, value);
    return true;
}

bool CDataBuffer::WriteBool(const bool& value)
{
    m_value.WriteBool(value);
    return true;
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    const int type = m_value.GetType();
    const char* typeName = GetDataTypeName(type);
    // A code without a name could not be recognised on restoring, so the save stops before
    // anything is written.
    if (typeName == nullptr)
    {
        return false;
    }
    // A failure here is remembered, not returned at once: the value is still written, and the
    // result joined in below makes the whole save report false.
    const bool result = stream.WriteString(kTypeName, typeName);
    switch (type)
    {
    // None has no value to write. Restoring such a record ends in the default branch of
    // DeSerialize, which clears the buffer and succeeds.
    case kDataNone:
        return result;
    case kDataObject:
        // A child that the stream cannot hold whole fails the save, so that
        // nothing is reported saved that cannot be restored.
        if (m_value.GetChild() != nullptr)
        {
            return stream.WriteObject(kValueName, *m_value.GetChild()) && result;
        }
        return result;
    default:
        return WriteTo(stream, kValueName) && result;
    }
}

namespace
{
// Restores a number or boolean: on success the value is stored as by the
// holder write; on failure a current value of the same kind survives only on a
// partial stream.
template <class T, class Read, class Write>
bool RestoreScalar(const IReadDataStream& stream, int code, CDataBuffer& buffer, Read read, Write write)
{
    // The two member pointers choose the kind; the zero set here reaches the buffer only if the
    // read replaces it and succeeds.
    T value{};
    if ((stream.*read)(kValueName, value))
    {
        (buffer.*write)(value);
        return true;
    }
    // With an int 5 in the buffer and an Int32 record lacking its value, a partial stream leaves
    // the 5 and a complete one clears it. If the buffer held a double instead, it is cleared in
    // both cases. The result is false each time.
    if (!stream.GetFlag() || buffer.GetTypeCode() != code)
    {
        buffer.Clear();
    }
    return false;
}
} // namespace

bool CDataBuffer::DeSerialize(const IReadDataStream& stream)
{
    const bool partial = stream.GetFlag();
    int code = -1;
    char* typeName = nullptr;
    if (stream.ReadString(kTypeName, typeName))
    {
        code = FindDataTypeCode(typeName);
        // The stream allocated this text for the caller, and only its code is needed from here on.
        delete[] typeName;
    }
    // Tells a kind named by the stream from one assumed below. The object, string and bytes cases
    // return it: if the buffer holds the string "a" and a partial stream has the value "b" but no
    // type, the buffer ends with "b" and the result is false.
    const bool typeFlag = code >= 0;
    if (!typeFlag)
    {
        if (!partial)
        {
            return false;
        }
        code = m_value.GetType();
    }
    switch (code)
    {
    case kDataObject:
    {
        // Taken before a child is attached, since afterwards the buffer holds an object in every
        // case. Without it, a failed partial read would keep the new child as though it had been
        // the current value.
        const bool hadChild = m_value.HoldsObject();
        if (!hadChild)
        {
            m_value.Clear();
            m_value.Attach(new CMemDataObject(m_context));
        }
        if (stream.ReadObject(kValueName, *m_value.GetChild()) || (partial && hadChild))
        {
            return typeFlag;
        }
        m_value.Clear();
        return false;
    }
    case kDataBool:
        return RestoreScalar<bool>(stream, code, *this, &IReadDataStream::ReadBool, &CDataBuffer::WriteBool);
    case kDataInt32:
        return RestoreScalar<int>(stream, code, *this, &IReadDataStream::ReadInt, &CDataBuffer::WriteInt);
    case kDataFloat32:
        return RestoreScalar<float>(stream, code, *this, &IReadDataStream::ReadFloat,
                                    &CDataBuffer::WriteFloat);
    case kDataFloat64:
        return RestoreScalar<double>(stream, code, *this, &IReadDataStream::ReadDouble,
                                     &CDataBuffer::WriteDouble);
    case kDataInt64:
        return RestoreScalar<std::int64_t>(stream, code, *this, &IReadDataStream::ReadInt64,
                                           &CDataBuffer::WriteInt64);
    case kDataString:
    {
        char* text = nullptr;
        if (stream.ReadString(kValueName, text))
        {
            // The storage keeps its own copy, so the text that was read is freed here.
            m_value.WriteString(text);
            delete[] text;
            return typeFlag;
        }
        break;
    }
    case kDataBytes:
    {
        unsigned char* data = nullptr;
        std::int64_t size = 0;
        if (stream.ReadData(kValueName, data, size))
        {
            // The block itself passes to the storage, so no delete[] follows as it does for the
            // string.
            m_value.AdoptData(data, size);
            return typeFlag;
        }
        break;
    }
    default:
        m_value.Clear();
        return true;
    }
    // Only the string and bytes cases come here, after their value could not be read. If the
    // stream announces a string while the buffer holds bytes, the kinds differ and the bytes are
    // cleared even on a partial stream.
    if (partial && m_value.GetType() == code)
    {
        return typeFlag;
    }
    m_value.Clear();
    return false;
}
} // namespace Orvik::Serialization

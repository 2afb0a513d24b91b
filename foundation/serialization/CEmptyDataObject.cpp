/*
 * Fails every read and write without looking at the name, so code written for a real stream can
 * run with no values present. The flag and the context from the constructor are its only state.
 */
#include "foundation/serialization/CEmptyDataObject.h"

namespace Orvik::Serialization
{
CEmptyDataObject::CEmptyDataObject(const Containers::IConstNamedAttributes* context, bool partial)
    : m_partial(partial), m_context(context)
{
}

// The flag changes what a reader makes of the failures: CDataBuffer::DeSerialize on a buffer of
// type None returns true when it is set and false when it is not.
bool CEmptyDataObject::GetFlag() const
{
    return m_partial;
}

bool CEmptyDataObject::ReadObject(const char*, IDeSerialize&) const
{
    return false;
}

// The pointer is not even set to null, so the caller must free it only after a successful read.
bool CEmptyDataObject::ReadData(const char*, unsigned char*&, std::int64_t&) const
{
    return false;
}

bool CEmptyDataObject::ReadData(const char*, unsigned char*&, int&) const
{
    return false;
}

bool CEmptyDataObject::ReadString(const char*, char*&) const
{
    return false;
}

bool CEmptyDataObject::ReadDouble(const char*, double&) const
{
    return false;
}

bool CEmptyDataObject::ReadFloat(const char*, float&) const
{
    return false;
}

bool CEmptyDataObject::ReadInt64(const char*, std::int64_t&) const
{
    return false;
}

bool CEmptyDataObject::ReadInt(const char*, int&) const
{
    return false;
}

bool CEmptyDataObject::ReadBool(const char*, bool&) const
{
    return false;
}

bool CEmptyDataObject::ReadData(const char*, void*, std::int64_t&) const
{
    return false;
}

const Containers::IConstNamedAttributes* CEmptyDataObject::GetContext() const
{
    return m_context;
}

bool CEmptyDataObject::WriteObject(const char*, const ISerialize&)
{
    return false;
}

bool CEmptyDataObject::WriteData(const char*, const void*, std::int64_t)
{
    return false;
}

// CDataBuffer::Serialize writes its type name through this method, so over this stream it returns
// false for every kind of value.
bool CEmptyDataObject::WriteString(const char*, const char*)
{
    return false;
}

bool CEmptyDataObject::WriteDouble(const char*, const double&)
{
    return false;
}

bool CEmptyDataObject::WriteFloat(const char*, const float&)
{
    return false;
}

bool CEmptyDataObject::WriteInt64(const char*, const std::int64_t&)
{
    return false;
}

bool CEmptyDataObject::WriteInt(const char*, const int&)
{
    return false;
}

bool CEmptyDataObject::WriteBool(const char*, const bool&)
{
    return false;
}
} // namespace Orvik::Serialization

/*
 * Holds one typed value, either in the storage m_value or as a reference-counted pointer in
 * m_shared with its type name beside it. A write of another kind drops the shared pointer and
 * hands the value to the storage; for the numbers, the write, the read and the comparison of one
 * type pass the same kind tag. An object value is a child data object that the buffer creates
 * itself, based on the child of the previous state. The comparisons let the owning data object
 * decide whether it can reuse the previous buffer instead of keeping a new one.
 */
#include "foundation/serialization/CIncrementalDataBuffer.h"

#include "foundation/serialization/CIncrementalMemDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"

namespace Orvik::Serialization
{
CIncrementalDataBuffer::CIncrementalDataBuffer(std::uint64_t size,
                                               const Containers::IConstNamedAttributes* context)
    : m_context(context)
{
    m_value.Allocate(size);
}

CIncrementalDataBuffer::~CIncrementalDataBuffer()
{
    m_value.Clear();
}

bool CIncrementalDataBuffer::ReadObject(IDeSerialize& reader) const
{
    // HoldsObject is tested first, so GetChild is dereferenced only for an object value; for
    // another kind the reader is not called and the result is false.
    return m_value.HoldsObject() && reader.DeSerialize(*m_value.GetChild());
}

bool CIncrementalDataBuffer::ReadData(unsigned char*& data, std::int64_t& size) const
{
    return m_value.ReadData(data, size);
}

bool CIncrementalDataBuffer::ReadData(unsigned char*& data, int& size) const
{
    return m_value.ReadData(data, size);
}

bool CIncrementalDataBuffer::ReadString(char*& text) const
{
    return m_value.ReadString(text);
}

bool CIncrementalDataBuffer::ReadDouble(double& value) const
{
    return m_value.ReadScalar(kDataFloat64, value);
}

bool CIncrementalDataBuffer::ReadFloat(float& value) const
{
    return m_value.ReadScalar(kDataFloat32, value);
}

bool CIncrementalDataBuffer::ReadInt64(std::int64_t& value) const
{
    return m_value.ReadScalar(kDataInt64, value);
}

bool CIncrementalDataBuffer::ReadInt(int& value) const
{
    return m_value.ReadScalar(kDataInt32, value);
}

bool CIncrementalDataBuffer::ReadBool(bool& value) const
{
    return m_value.ReadBool(value);
}

bool CIncrementalDataBuffer::ReadData(void* buffer, std::int64_t& size) const
{
    return m_value.ReadDataInto(buffer, size);
}

// The old value goes first, then a new child is recorded against the child of base. Without a
// base, or with a base of another kind, baseChild is null and sameAsBase comes out false, since
// IsSameAsBase needs a base.
bool CIncrementalDataBuffer::WriteObject(const ISerialize& writer, const CIncrementalDataBuffer* base,
                                         bool& sameAsBase)
{
    m_shared.reset();
    m_value.Clear();
    const CIncrementalMemDataObject* baseChild = base != nullptr ? base->GetObject() : nullptr;
    auto* child = new CIncrementalMemDataObject(baseChild, false, m_context);
    // Attached before the writer runs, so the child already belongs to the buffer when Serialize
    // fails and needs no separate cleanup.
    m_value.Attach(child);
    const bool result = writer.Serialize(*child);
    // Read only after Serialize, because the answer depends on the values written and on how many
    // there are.
    sameAsBase = child->IsSameAsBase();
    return result;
}

bool CIncrementalDataBuffer::WriteData(const void* data, std::int64_t size)
{
    m_shared.reset();
    return m_value.WriteData(data, size);
}

bool CIncrementalDataBuffer::WriteString(const char* text)
{
    m_shared.reset();
    m_value.WriteString(text);
    return true;
}

bool CIncrementalDataBuffer::WriteDouble(const double& value)
{
    m_shared.reset();
    m_value.WriteScalar(kDataFloat64, value);
    return true;
}

bool CIncrementalDataBuffer::WriteFloat(const float& value)
{
    m_shared.reset();
    m_value.WriteScalar(kDataFloat32, value);
    return true;
}

bool CIncrementalDataBuffer::WriteInt64(const std::int64_t& value)
{
    m_shared.reset();
    m_value.WriteScalar(kDataInt64, value);
    return true;
}

bool CIncrementalDataBuffer::WriteInt(const int& value)
{
    m_shared.reset();
    m_value.WriteScalar(kDataInt32, value);
    return true;
}

bool CIncrementalDataBuffer::WriteBool(const bool& value)
{
    m_shared.reset();
    m_value.WriteBool(value);
    return true;
}

bool CIncrementalDataBuffer::WriteShared(const char* typeId, std::shared_ptr<const void> value)
{
    if (typeId == nullptr || value == nullptr)
    {
        // Refused before anything is touched, so the buffer keeps the value it had.
        return false;
    }
    m_value.Clear();
    m_shared = std::move(value);
    m_sharedType = typeId;
    return true;
}

bool CIncrementalDataBuffer::ReadShared(const char* typeId, std::shared_ptr<const void>& value) const
{
    // The type is compared as text, so two different pointers to equal names match. On a mismatch
    // value stays as it was.
    if (m_shared == nullptr || typeId == nullptr || m_sharedType != typeId)
    {
        return false;
    }
    value = m_shared;
    return true;
}

bool CIncrementalDataBuffer::IsEqual(const CIncrementalDataBuffer& other) const
{
    return m_value.IsEqualStorage(other.m_value) && m_shared.get() == other.m_shared.get() &&
           m_sharedType == other.m_sharedType;
}

bool CIncrementalDataBuffer::IsEqualShared(const char* typeId, const void* value) const
{
    // Compares addresses, not contents: an equal copy at another address counts as a change.
    return m_shared != nullptr && m_shared.get() == value && typeId != nullptr && m_sharedType == typeId;
}

bool CIncrementalDataBuffer::IsEqualData(const void* data, std::int64_t size) const
{
    return m_value.IsEqualData(data, size);
}

bool CIncrementalDataBuffer::IsEqualString(const char* text) const
{
    return m_value.IsEqualString(text);
}

bool CIncrementalDataBuffer::IsEqualDouble(const double& value) const
{
    return m_value.IsEqualScalar(kDataFloat64, value);
}

bool CIncrementalDataBuffer::IsEqualFloat(const float& value) const
{
    return m_value.IsEqualScalar(kDataFloat32, value);
}

bool CIncrementalDataBuffer::IsEqualInt64(const std::int64_t& value) const
{
    return m_value.IsEqualScalar(kDataInt64, value);
}

bool CIncrementalDataBuffer::IsEqualInt(const int& value) const
{
    return m_value.IsEqualScalar(kDataInt32, value);
}

bool CIncrementalDataBuffer::IsEqualBool(const bool& value) const
{
    return m_value.IsEqualBool(value);
}

void CIncrementalDataBuffer::Attach(CIncrementalMemDataObject* child)
{
    m_value.Attach(child);
}

CIncrementalMemDataObject* CIncrementalDataBuffer::GetObject() const
{
    return m_value.HoldsObject() ? m_value.GetChild() : nullptr;
}
} // namespace Orvik::Serialization

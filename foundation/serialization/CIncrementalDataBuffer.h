#pragma once

#include "foundation/serialization/TValueStorage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
class CIncrementalMemDataObject;
class IDeSerialize;
class ISerialize;

// The typed value of an incremental data object: the kinds, reads and
// comparisons of CDataBuffer, with object values held as child incremental
// data objects that may be based on the child of the previous state.
class CIncrementalDataBuffer
{
public:
    explicit CIncrementalDataBuffer(std::uint64_t size = 0,
                                    const Containers::IConstNamedAttributes* context = nullptr);
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;
    virtual ~CIncrementalDataBuffer();

    virtual bool ReadObject(IDeSerialize& reader) const;
    virtual bool ReadData(unsigned char*& data, std::int64_t& size) const;
    // Fails, with size 0, when the count does not fit 32 bits.
    virtual bool ReadData(unsigned char*& data, int& size) const;
    virtual bool ReadString(char*& text) const;
    virtual bool ReadDouble(double& value) const;
    virtual bool ReadFloat(float& value) const;
    virtual bool ReadInt64(std::int64_t& value) const;
    virtual bool ReadInt(int& value) const;
    virtual bool ReadBool(bool& value) const;
    virtual bool ReadData(void* buffer, std::int64_t& size) const;

    // Replaces the value by a new child object based on the child of base (when
    // base holds an object value) and lets the writer fill it. sameAsBase tells
    // whether the child holds exactly its base's values. Returns the writer's result.
    virtual bool WriteObject(const ISerialize& writer, const CIncrementalDataBuffer* base, bool& sameAsBase);
    // False, with the value unchanged, for a negative count or a null block of
    // a positive count.
    virtual bool WriteData(const void* data, std::int64_t size);
    virtual bool WriteString(const char* text);
    virtual bool WriteDouble(const double& value);
    virtual bool WriteFloat(const float& value);
    virtual bool WriteInt64(const std::int64_t& value);
    virtual bool WriteInt(const int& value);
    virtual bool WriteBool(const bool& value);
    // A value held by reference (ISharedValueStream), of the given type.
    virtual bool WriteShared(const char* typeId, std::shared_ptr<const void> value);
    virtual bool ReadShared(const char* typeId, std::shared_ptr<const void>& value) const;

    // Same kind, length and bytes; object values only when they are the same
    // child, shared values only when they are the same value of one type.
    virtual bool IsEqual(const CIncrementalDataBuffer& other) const;
    virtual bool IsEqualData(const void* data, std::int64_t size) const;
    virtual bool IsEqualString(const char* text) const;
    virtual bool IsEqualDouble(const double& value) const;
    virtual bool IsEqualFloat(const float& value) const;
    virtual bool IsEqualInt64(const std::int64_t& value) const;
    virtual bool IsEqualInt(const int& value) const;
    virtual bool IsEqualBool(const bool& value) const;
    virtual bool IsEqualShared(const char* typeId, const void* value) const;

    // Makes the child (owned from now on) the value, freeing nothing.
    void Attach(CIncrementalMemDataObject* child);
    // The child of an object value, else null.
    CIncrementalMemDataObject* GetObject() const;

private:
    TValueStorage<CIncrementalMemDataObject> m_value;
    // A shared value, when the buffer holds one (m_value is then "None").
    std::shared_ptr<const void> m_shared;
    std::string m_sharedType;
    const Containers::IConstNamedAttributes* m_context;
};
} // namespace Orvik::Serialization

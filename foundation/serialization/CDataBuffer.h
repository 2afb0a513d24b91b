#pragma once

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/IReadWriteDataHolder.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/serialization/TValueStorage.h"

#include <cstdint>

namespace Orvik::Serialization
{
class CMemDataObject;
class IWriteDataStream;

// One typed value: the value stored under one name of a memory data object.
// It is a holder (write a value, read it back as the same kind, no conversion
// between kinds), it replays itself into any write stream under a name
// (WriteTo), and it saves and restores itself with its kind as the two values
// "type" (the kind's name) and "value". An object value is a child memory data
// object owned by the buffer, made with the buffer's context.
//
// A null string is a value of its own: type "String" with no block and length
// 0. It reads back as null, replays as a null string and is stored with
// WriteString ("value", null), distinct from the empty string (length 1).
class CDataBuffer : public virtual IReadWriteDataHolder, public virtual ISerializable
{
public:
    // Type "None"; a nonzero size allocates that many uninitialised bytes.
    explicit CDataBuffer(std::uint64_t size = 0, const Containers::IConstNamedAttributes* context = nullptr);
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;
    ~CDataBuffer() override;

    // The copy-into-buffer read of a bytes value, with the buffer rule of
    // IReadDataStream.
    virtual bool ReadData(void* buffer, std::int64_t& size) const;
    // True when the buffer holds a value of that kind equal to the one given:
    // numbers and booleans by their stored bytes, strings byte for byte (a null
    // string equals only null), bytes by count and content.
    virtual bool IsEqualData(const void* data, std::int64_t size) const;
    virtual bool IsEqualString(const char* text) const;
    virtual bool IsEqualDouble(const double& value) const;
    virtual bool IsEqualFloat(const float& value) const;
    virtual bool IsEqualInt64(const std::int64_t& value) const;
    virtual bool IsEqualInt(const int& value) const;
    virtual bool IsEqualBool(const bool& value) const;
    // The class identifier under which the registry creates buffers.
    virtual const char* GetTypeId() const;
    // Writes the value into the stream under the name with the write of its
    // kind (an object value replays its child's values as plain named values)
    // and returns the stream's result; false without writing for "None".
    virtual bool WriteTo(IWriteDataStream& stream, const char* name) const;

    // The type code (EDataTypeCode) and the length in bytes of the value.
    int GetTypeCode() const;
    std::uint64_t GetLength() const;

    bool GetFlag() const override;
    bool ReadObject(IDeSerialize& reader) const override;
    bool ReadData(unsigned char*& data, std::int64_t& size) const override;
    // Fails, with size 0, when the count does not fit 32 bits.
    bool ReadData(unsigned char*& data, int& size) const override;
    bool ReadString(char*& text) const override;
    bool ReadDouble(double& value) const override;
    bool ReadFloat(float& value) const override;
    bool ReadInt64(std::int64_t& value) const override;
    bool ReadInt(int& value) const override;
    bool ReadBool(bool& value) const override;
    const Containers::IConstNamedAttributes* GetContext() const override;

    // Writes an object value: an existing child is filled as it is, without
    // being cleared; otherwise a new child takes the value's place. The
    // writer's own result is not passed on.
    bool WriteObject(const ISerialize& writer) override;
    // False, with the value unchanged, for a negative count or a null block of
    // a positive count.
    bool WriteData(const void* data, std::int64_t size) override;
    bool WriteString(const char* text) override;
    bool WriteDouble(const double& value) override;
    bool WriteFloat(const float& value) override;
    bool WriteInt64(const std::int64_t& value) override;
    bool WriteInt(const int& value) override;
    bool WriteBool(const bool& value) override;

    bool Serialize(IWriteDataStream& stream) const override;
    // On a complete stream an unknown or missing "type" fails and leaves the
    // buffer as it was, and a missing "value" clears it. On a partial stream a
    // missing "type" keeps the current kind and a missing "value" keeps a
    // current value of the same kind.
    bool DeSerialize(const IReadDataStream& stream) override;

    // Frees the value: type "None".
    void Clear();

private:
    TValueStorage<CMemDataObject> m_value;
    const Containers::IConstNamedAttributes* m_context;
};
} // namespace Orvik::Serialization

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Serialization::CDataBuffer>
{
    static constexpr const char* Id = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
};
} // namespace Orvik::Runtime

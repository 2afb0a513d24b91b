#pragma once

#include "foundation/coreutilities/CCharEquals.h"
#include "foundation/coreutilities/Fnv1a.h"
#include "foundation/serialization/IReadWriteDataStream.h"
#include "foundation/serialization/ISerializable.h"

#include <boost/unordered_map.hpp>

namespace Orvik::Serialization
{
class CDataBuffer;

// The in-memory data stream: named typed values (data buffers) in a hash map.
// Objects serialize into it to take a snapshot of their state; the snapshot
// reads back into objects, replays into another stream (WriteValues), copies
// deeply, and saves into any stream and restores from it with every kind kept.
// Nested objects are memory data objects owned by their buffers. Writing under
// an existing name replaces the value, whatever its kind; reads never convert.
// Used by one thread at a time.
//
// Its own stored form is two objects: "ids", the names in byte order as a
// counted list with item name "id", and "data", one object per name holding
// that value's buffer form ("type" and "value").
class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    explicit CMemDataObject(const Containers::IConstNamedAttributes* context = nullptr);
    // A deep copy of every value, with the other's context; not partial.
    CMemDataObject(const CMemDataObject& other);
    CMemDataObject& operator=(const CMemDataObject&) = delete;
    ~CMemDataObject() override;

    virtual bool HasValue(const char* name) const;
    // Deletes the value of that name when there is one; true in every case.
    virtual bool RemoveValue(const char* name);
    virtual void Clear();

    // Marks the object as holding only some values of an object (GetFlag).
    void SetFlag(bool partial);
    // Replays every value into the stream under its name, in map order; the
    // logical and of the writes (true when empty).
    bool WriteValues(IWriteDataStream& stream) const;

    bool GetFlag() const override;
    bool ReadObject(const char* name, IDeSerialize& reader) const override;
    bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const override;
    // The size is set to 0 whenever the read fails.
    bool ReadData(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override;
    const Containers::IConstNamedAttributes* GetContext() const override;

    // Each write replaces the value of the name and returns the buffer's
    // result; a null or empty name stores nothing. WriteObject does not pass on
    // the writer's own result.
    bool WriteObject(const char* name, const ISerialize& writer) override;
    bool WriteData(const char* name, const void* data, std::int64_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const std::int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;

    bool Serialize(IWriteDataStream& stream) const override;
    // Keeps exactly the names the stream lists (on a partial stream a name
    // missing from its list keeps the held name at the same position) and
    // restores each value in place by the buffer's rules. The result says only
    // whether the name list could be read.
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    class CMemDataSerializer;
    class CMemDataDeSerializer;
    using Map =
        boost::unordered_map<const char*, CDataBuffer*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

    const CDataBuffer* Find(const char* name) const;
    // Replaces the value of the name by a new buffer that write fills.
    template <class Write> bool Store(const char* name, Write write);

    bool m_partial;
    Map m_values;
    const Containers::IConstNamedAttributes* m_context;
};
} // namespace Orvik::Serialization

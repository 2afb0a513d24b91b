#pragma once

#include "foundation/coreutilities/CCharEquals.h"
#include "foundation/coreutilities/Fnv1a.h"
#include "foundation/serialization/IReadWriteDataStream.h"
#include "foundation/serialization/ISharedValueStream.h"

#include <boost/unordered_map.hpp>

namespace Orvik::Serialization
{
class CIncrementalDataBuffer;

// An in-memory data stream that records a state relative to a base: the data
// object of the previous state. A value written equal to the base's value of
// the same name is not copied but shared with the base (its entry gains a
// reference), so a state costs one entry per value plus the changed values.
// Nested objects are incremental objects based on the base's nested object of
// the same name and are shared whole when nothing in them changed. Immutable
// values may be held by reference (ISharedValueStream): a state then shares
// them with the caller, and with its base when it is the same value.
//
// The base must outlive every write; afterwards it is only compared. Reads see
// only this object's own values, never the base's. Not thread-safe: all
// objects of one chain are used by one thread at a time.
class CIncrementalMemDataObject : public virtual IReadWriteDataStream, public virtual ISharedValueStream
{
public:
    CIncrementalMemDataObject(const CIncrementalMemDataObject* base, bool partial,
                              const Containers::IConstNamedAttributes* context);
    // No base, not partial.
    explicit CIncrementalMemDataObject(const Containers::IConstNamedAttributes* context = nullptr);
    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;
    ~CIncrementalMemDataObject() override;

    virtual bool HasValue(const char* name) const;
    // Releases every value; the object is no longer the same as its base.
    virtual void Clear();
    // Releases the value of that name when there is one; true in every case.
    virtual bool RemoveValue(const char* name);

    // True when there is a base and this object holds exactly the base's
    // values: every value written shared the base's, and none of the base's
    // names is missing.
    bool IsSameAsBase() const;
    const CIncrementalMemDataObject* GetBase() const;
    // Starts a new recording against the same base (after Clear).
    void ResetSameAsBase();
    void SetBase(const CIncrementalMemDataObject* base);

    // Fills out (an empty object) with the values of other that differ from
    // this object's; one of the two must be the other's base, else false and
    // out is left alone. Values shared by both are left out, and out is then
    // partial, so that a reader keeps its current values for them. When this
    // object holds names that other lacks, a partial stream could not tell a
    // reader to drop them: out then holds all of other's values and is complete.
    bool BuildDifference(const CIncrementalMemDataObject& other, CIncrementalMemDataObject& out) const;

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

    // Each write replaces the value of the name; a null or empty name stores
    // nothing. WriteObject returns the writer's result and stores nothing when
    // the writer fails.
    bool WriteObject(const char* name, const ISerialize& writer) override;
    bool WriteData(const char* name, const void* data, std::int64_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const std::int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteSharedValue(const char* name, const char* typeId, std::shared_ptr<const void> value) override;
    bool ReadSharedValue(const char* name, const char* typeId,
                         std::shared_ptr<const void>& value) const override;

private:
    // A value shared by the states that hold it; the last release deletes it.
    struct CEntry
    {
        int m_references;
        CIncrementalDataBuffer* m_buffer;
    };
    using Map =
        boost::unordered_map<const char*, CEntry*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

    static void Release(CEntry* entry);
    CEntry* FindEntry(const char* name) const;
    const CIncrementalDataBuffer* FindBuffer(const char* name) const;
    // Stores the entry under a copy of the name, taking over one reference;
    // with a null or empty name the reference is released.
    void Insert(const char* name, CEntry* entry);
    // Shares the base's equal value, or makes a new one that write fills.
    template <class Equal, class Write> bool StoreValue(const char* name, Equal equal, Write write);

    const CIncrementalMemDataObject* m_base;
    Map m_values;
    bool m_sameAsBase;
    bool m_partial;
    const Containers::IConstNamedAttributes* m_context;
};
} // namespace Orvik::Serialization

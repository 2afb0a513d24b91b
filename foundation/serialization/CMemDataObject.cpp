/*
 * Keeps named values as heap-allocated buffers in a hash map and moves them to and from other data
 * streams. The typed writes go through Store, which puts in a fresh buffer, and the typed reads go
 * through Find and leave decoding to the buffer. The map holds raw pointers to keys and buffers it
 * owns, and entries are freed in two places, RemoveValue and Clear. Serialize writes a sorted name
 * list and then the values; DeSerialize needs that list first, because it decides which values are
 * dropped, reused or created before the data is read.
 */
#include "foundation/serialization/CMemDataObject.h"

#include "foundation/core/TextUtilities.h"
#include "foundation/serialization/CDataBuffer.h"
#include "foundation/serialization/TStdContainerDeSerializer.h"
#include "foundation/serialization/TStdContainerSerializer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

namespace Orvik::Serialization
{
namespace
{
const char kIdsName[] = "ids";
const char kDataName[] = "data";
const char kIdItemName[] = "id";

// Byte order of names as unsigned bytes, a prefix before the longer name; null first.
bool NameLess(const char* left, const char* right)
{
    // strcmp must not be given a null pointer, so nulls are settled here. Two nulls give false
    // both ways, which keeps this a strict ordering fit for sort and set_difference.
    if (left == nullptr || right == nullptr)
    {
        return left == nullptr && right != nullptr;
    }
    return std::strcmp(left, right) < 0;
}

bool IsStorableMemName(const char* name)
{
    return name != nullptr && *name != 0;
}
} // namespace

// Writes every value under its name as the buffer's own stored form.
class CMemDataObject::CMemDataSerializer : public virtual ISerialize
{
public:
    explicit CMemDataSerializer(const CMemDataObject& object) : m_object(object) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        bool result = true;
        for (const auto& [name, buffer] : m_object.m_values)
        {
            // The call stands before && so that one failed write does not stop the remaining
            // values from being written.
            result = stream.WriteObject(name, *buffer) && result;
        }
        return result;
    }

private:
    const CMemDataObject& m_object;
};

// Restores the values of the listed names in place; a name not held yet gets a
// new buffer, kept whatever its read gives.
class CMemDataObject::CMemDataDeSerializer : public virtual IDeSerialize
{
public:
    CMemDataDeSerializer(CMemDataObject& object, const std::vector<const char*>& names)
        : m_object(object), m_names(names)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool result = true;
        for (const char* name : m_names)
        {
            if (!IsStorableMemName(name))
            {
                // An unusable name fails the result, but the names after it are still read.
                result = false;
                continue;
            }
            const auto found = m_object.m_values.find(name);
            if (found != m_object.m_values.end())
            {
                result = stream.ReadObject(name, *found->second) && result;
                continue;
            }
            auto* buffer = new CDataBuffer(0, nullptr);
            result = stream.ReadObject(name, *buffer) && result;
            // The map gets its own copy of the name, as it frees its keys itself. A name listed
            // twice finds this entry the second time and is read into the same buffer.
            m_object.m_values.emplace(CoreUtilities::DuplicateString(name), buffer);
        }
        return result;
    }

private:
    CMemDataObject& m_object;
    // Held by reference, so the vector and the strings it points to must outlive the read.
    const std::vector<const char*>& m_names;
};

// The context is stored but not owned; nothing here deletes it. The 4 is a minimum bucket count
// for the map, not a limit on the number of values.
CMemDataObject::CMemDataObject(const Containers::IConstNamedAttributes* context)
    : m_partial(false), m_values(4), m_context(context)
{
    m_values.max_load_factor(1.0f);
}

// Replays each of the other's buffers into this object as a stream, so the copy gets keys and
// buffers of its own. The delegated constructor has to run first, because Store uses the map and
// the context.
CMemDataObject::CMemDataObject(const CMemDataObject& other) : CMemDataObject(other.m_context)
{
    for (const auto& [name, buffer] : other.m_values)
    {
        buffer->WriteTo(*this, name);
    }
}

CMemDataObject::~CMemDataObject()
{
    Clear();
}

bool CMemDataObject::HasValue(const char* name) const
{
    return Find(name) != nullptr;
}

bool CMemDataObject::RemoveValue(const char* name)
{
    if (name == nullptr)
    {
        return true;
    }
    const auto found = m_values.find(name);
    if (found != m_values.end())
    {
        // Both pointers are taken before erase, which invalidates the iterator, and the key is
        // freed only once its entry is gone. The name passed in may be the stored key itself, as
        // in DeSerialize, because it is not used after the lookup.
        const char* key = found->first;
        CDataBuffer* buffer = found->second;
        m_values.erase(found);
        delete[] key;
        delete buffer;
    }
    return true;
}

void CMemDataObject::Clear()
{
    for (const auto& [name, buffer] : m_values)
    {
        delete[] name;
        delete buffer;
    }
    // Until this call the entries point to freed memory, so nothing may look up a name between the
    // loop and here. The partial flag and the context stay as they were.
    m_values.clear();
}

void CMemDataObject::SetFlag(bool partial)
{
    m_partial = partial;
}

bool CMemDataObject::WriteValues(IWriteDataStream& stream) const
{
    bool result = true;
    for (const auto& [name, buffer] : m_values)
    {
        result = buffer->WriteTo(stream, name) && result;
    }
    return result;
}

// The map still owns the returned buffer; the pointer is good until that value is replaced or
// removed. A null name counts as absent.
const CDataBuffer* CMemDataObject::Find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_values.find(name);
    return found != m_values.end() ? found->second : nullptr;
}

template <class Write> bool CMemDataObject::Store(const char* name, Write write)
{
    // The old value goes before the new one is written, so a failed write leaves the name with no
    // value: HasValue then gives false even if it gave true before.
    RemoveValue(name);
    auto* buffer = new CDataBuffer(0, m_context);
    const bool result = write(*buffer);
    // With a null or empty name the write has still run and its result is returned, so true does
    // not prove that a value was stored.
    if (result && IsStorableMemName(name))
    {
        m_values.emplace(CoreUtilities::DuplicateString(name), buffer);
    }
    else
    {
        delete buffer;
    }
    return result;
}

bool CMemDataObject::GetFlag() const
{
    return m_partial;
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& reader) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadObject(reader);
}

// For a missing name this leaves data and size as the caller set them, unlike the int overload
// below, which sets size to 0.
bool CMemDataObject::ReadData(const char* name, unsigned char*& data, std::int64_t& size) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadData(data, size);
}

bool CMemDataObject::ReadData(const char* name, unsigned char*& data, int& size) const
{
    const CDataBuffer* buffer = Find(name);
    if (buffer == nullptr)
    {
        size = 0;
        return false;
    }
    return buffer->ReadData(data, size);
}

bool CMemDataObject::ReadString(const char* name, char*& text) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadString(text);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadDouble(value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadFloat(value);
}

bool CMemDataObject::ReadInt64(const char* name, std::int64_t& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadInt64(value);
}

bool CMemDataObject::ReadInt(const char* name, int& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadInt(value);
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadBool(value);
}

bool CMemDataObject::ReadData(const char* name, void* data, std::int64_t& size) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadData(data, size);
}

const Containers::IConstNamedAttributes* CMemDataObject::GetContext() const
{
    return m_context;
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& writer)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteObject(writer); });
}

bool CMemDataObject::WriteData(const char* name, const void* data, std::int64_t size)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteData(data, size); });
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteString(text); });
}

bool CMemDataObject::WriteDouble(const char* name, const double& value)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteDouble(value); });
}

bool CMemDataObject::WriteFloat(const char* name, const float& value)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteFloat(value); });
}

bool CMemDataObject::WriteInt64(const char* name, const std::int64_t& value)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteInt64(value); });
}

bool CMemDataObject::WriteInt(const char* name, const int& value)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteInt(value); });
}

bool CMemDataObject::WriteBool(const char* name, const bool& value)
{
    return Store(name, [&](CDataBuffer& buffer) { return buffer.WriteBool(value); });
}

bool CMemDataObject::Serialize(IWriteDataStream& stream) const
{
    std::list<const char*> names;
    for (const auto& entry : m_values)
    {
        names.push_back(entry.first);
    }
    // Hash order depends on the map's state, so sorting makes equal sets of names give equal
    // lists. The list points to the map's own keys, not to copies.
    names.sort(NameLess);
    const bool ids =
        stream.WriteObject(kIdsName, TStdContainerSerializer<std::list<const char*>>(names, kIdItemName));
    // Kept apart from the first result so that the data object is written even when the name list
    // fails.
    const bool data = stream.WriteObject(kDataName, CMemDataSerializer(*this));
    return ids && data;
}

bool CMemDataObject::DeSerialize(const IReadDataStream& stream)
{
    using NameList = std::list<std::unique_ptr<char[]>>;
    // Starts with one null entry per held value; an entry still null after the read is one that
    // got no name.
    NameList listed(m_values.size());
    TStdContainerDeSerializer<std::unique_ptr<char[]>> idsReader(listed, kIdItemName);
    const bool result = stream.ReadObject(kIdsName, idsReader);

    std::vector<const char*> held;
    held.reserve(m_values.size());
    for (const auto& entry : m_values)
    {
        held.push_back(entry.first);
    }
    // Same order as the list Serialize writes, so a position means the same name on both sides
    // while both hold the same names.
    std::sort(held.begin(), held.end(), NameLess);

    // The names to read: the list; on a partial stream a name missing from the
    // list falls back to the held name at the same position.
    std::vector<const char*> toRead;
    toRead.reserve(listed.size());
    auto heldName = held.begin();
    for (const auto& name : listed)
    {
        // Holding a, b and c, a partial stream that leaves the list as null, x, null yields a, x,
        // c, so b is dropped below. A complete stream with that list yields only x, and all three
        // are dropped.
        if (name != nullptr)
        {
            toRead.push_back(name.get());
        }
        else if (stream.GetFlag() && heldName != held.end() && *heldName != nullptr)
        {
            toRead.push_back(*heldName);
        }
        // Advances for named entries too, because the pairing is by position; entries past the
        // last held name have no fallback.
        if (heldName != held.end())
        {
            ++heldName;
        }
    }

    // set_difference needs both ranges sorted by the same comparison. Sorting a copy leaves toRead
    // in list order.
    std::vector<const char*> kept(toRead);
    std::sort(kept.begin(), kept.end(), NameLess);
    std::vector<const char*> dropped;
    std::set_difference(held.begin(), held.end(), kept.begin(), kept.end(), std::back_inserter(dropped),
                        NameLess);
    for (const char* name : dropped)
    {
        // Fallback names in toRead are the map's own keys. They are in kept as well, so none of
        // them is freed here before the read below uses it.
        RemoveValue(name);
    }

    CMemDataDeSerializer dataReader(*this, toRead);
    stream.ReadObject(kDataName, dataReader);
    return result;
}
} // namespace Orvik::Serialization

/*
 * Stores named values as reference-counted entries, so that successive states can hold one and the
 * same entry for a value that did not change. A write removes the old value of the name and looks
 * the name up in the base: an equal value is shared by raising its count, a different one gets a
 * buffer of its own. m_sameAsBase tracks whether everything written so far was shared.
 * BuildDifference relies on this sharing, as it takes equal entry pointers for unchanged values
 * instead of comparing contents.
 */
#include "foundation/serialization/CIncrementalMemDataObject.h"

#include "foundation/core/TextUtilities.h"
#include "foundation/serialization/CIncrementalDataBuffer.h"

namespace Orvik::Serialization
{
namespace
{
bool IsStorableName(const char* name)
{
    return name != nullptr && *name != 0;
}
} // namespace

// The flag starts true when there is a base and writes can only lower it, so one differing value
// settles the answer until ResetSameAsBase.
CIncrementalMemDataObject::CIncrementalMemDataObject(const CIncrementalMemDataObject* base, bool partial,
                                                     const Containers::IConstNamedAttributes* context)
    : m_base(base), m_values(4), m_sameAsBase(base != nullptr), m_partial(partial), m_context(context)
{
    m_values.max_load_factor(1.0f);
}

CIncrementalMemDataObject::CIncrementalMemDataObject(const Containers::IConstNamedAttributes* context)
    : CIncrementalMemDataObject(nullptr, false, context)
{
}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    Clear();
}

// Gives up one reference, which the caller must hold. With a value shared by two states the count
// is 2: dropping one state leaves 1, and the other can still read it.
void CIncrementalMemDataObject::Release(CEntry* entry)
{
    if (--entry->m_references == 0)
    {
        delete entry->m_buffer;
        delete entry;
    }
}

bool CIncrementalMemDataObject::HasValue(const char* name) const
{
    return FindEntry(name) != nullptr;
}

void CIncrementalMemDataObject::Clear()
{
    for (const auto& [name, entry] : m_values)
    {
        // The keys are this object's own copies, made in Insert. After this loop the map still
        // holds pointers to freed text, so no lookup may come before clear().
        delete[] name;
        Release(entry);
    }
    m_values.clear();
    m_sameAsBase = false;
}

bool CIncrementalMemDataObject::RemoveValue(const char* name)
{
    if (name == nullptr)
    {
        return true;
    }
    const auto found = m_values.find(name);
    if (found != m_values.end())
    {
        const char* key = found->first;
        CEntry* entry = found->second;
        m_values.erase(found);
        delete[] key;
        Release(entry);
    }
    return true;
}

bool CIncrementalMemDataObject::IsSameAsBase() const
{
    // The flag alone misses names that were never written. With a base of a, b and c, writing
    // equal a and b leaves it true, but the sizes 2 and 3 differ. When the sizes agree too, the
    // entries here are the base's own, so the names match as well.
    return m_sameAsBase && m_base != nullptr && m_values.size() == m_base->m_values.size();
}

const CIncrementalMemDataObject* CIncrementalMemDataObject::GetBase() const
{
    return m_base;
}

void CIncrementalMemDataObject::ResetSameAsBase()
{
    // Right only for an empty object: values recorded earlier would otherwise count as shared
    // without having been compared.
    m_sameAsBase = m_base != nullptr;
}

void CIncrementalMemDataObject::SetBase(const CIncrementalMemDataObject* base)
{
    m_base = base;
    // The entries were recorded against the former base, so nothing is known about the new one.
    // They stay readable, because this object holds its own references.
    m_sameAsBase = false;
}

CIncrementalMemDataObject::CEntry* CIncrementalMemDataObject::FindEntry(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_values.find(name);
    return found != m_values.end() ? found->second : nullptr;
}

const CIncrementalDataBuffer* CIncrementalMemDataObject::FindBuffer(const char* name) const
{
    const CEntry* entry = FindEntry(name);
    return entry != nullptr ? entry->m_buffer : nullptr;
}

// The name must not be in the map yet: emplace would keep the old entry, and the copied name and
// the new reference would be lost. The write methods therefore call RemoveValue first, and
// BuildDifference needs an empty out.
void CIncrementalMemDataObject::Insert(const char* name, CEntry* entry)
{
    if (IsStorableName(name))
    {
        m_values.emplace(CoreUtilities::DuplicateString(name), entry);
    }
    else
    {
        Release(entry);
    }
}

bool CIncrementalMemDataObject::BuildDifference(const CIncrementalMemDataObject& other,
                                                CIncrementalMemDataObject& out) const
{
    if (other.m_base != this && m_base != &other)
    {
        return false;
    }
    bool omitted = false;
    std::size_t common = 0;
    for (const auto& [name, entry] : other.m_values)
    {
        CEntry* mine = FindEntry(name);
        // The same entry pointer means the value was shared when it was written, so it is
        // unchanged and no bytes are compared.
        if (mine == entry)
        {
            ++common;
            omitted = true;
            continue;
        }
        if (mine != nullptr)
        {
            ++common;
            CIncrementalMemDataObject* myChild = mine->m_buffer->GetObject();
            CIncrementalMemDataObject* otherChild = entry->m_buffer->GetObject();
            if (myChild != nullptr && otherChild != nullptr)
            {
                auto* childDifference = new CIncrementalMemDataObject(out.m_context);
                if (myChild->BuildDifference(*otherChild, *childDifference))
                {
                    auto* buffer = new CIncrementalDataBuffer(0, out.m_context);
                    buffer->Attach(childDifference);
                    out.Insert(name, new CEntry{1, buffer});
                    // A nested difference that leaves values out makes the outer stream partial
                    // too, even if no name is missing at this level.
                    omitted = omitted || childDifference->m_partial;
                    continue;
                }
                // Not neighbours: the whole nested value stands in for its difference.
                delete childDifference;
            }
        }
        // out takes its own reference, so the value does not depend on other keeping it.
        ++entry->m_references;
        out.Insert(name, entry);
    }
    // Example: this object holds a, b and c, other holds the shared a and a changed b. The first
    // loop puts b in out and common ends at 2, below 3, so c is gone; the second loop adds a, and
    // out is complete with a and b.
    if (common < m_values.size())
    {
        // Names of this state that the other lacks: only a complete stream
        // makes a reader drop them, so every value of the other goes in.
        for (const auto& [name, entry] : other.m_values)
        {
            if (!out.HasValue(name))
            {
                ++entry->m_references;
                out.Insert(name, entry);
            }
        }
        omitted = false;
    }
    out.m_partial = omitted;
    return true;
}

// equal asks the base's buffer whether it already holds the value; write puts the value into a new
// buffer. The old value is removed before either runs, so a failing write leaves the name without
// a value.
template <class Equal, class Write>
bool CIncrementalMemDataObject::StoreValue(const char* name, Equal equal, Write write)
{
    RemoveValue(name);
    CEntry* baseEntry = m_base != nullptr ? m_base->FindEntry(name) : nullptr;
    if (baseEntry != nullptr && equal(*baseEntry->m_buffer))
    {
        // Insert takes over one reference, so it is added first. With 5 in the base, held by it
        // alone, writing 5 raises the count from 1 to 2 and makes no buffer; writing 6 goes on
        // below.
        ++baseEntry->m_references;
        Insert(name, baseEntry);
        return true;
    }
    m_sameAsBase = false;
    auto* buffer = new CIncrementalDataBuffer(0, m_context);
    if (!write(*buffer))
    {
        delete buffer;
        return false;
    }
    Insert(name, new CEntry{1, buffer});
    return true;
}

bool CIncrementalMemDataObject::GetFlag() const
{
    return m_partial;
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& reader) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadObject(reader);
}

bool CIncrementalMemDataObject::ReadData(const char* name, unsigned char*& data, std::int64_t& size) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadData(data, size);
}

bool CIncrementalMemDataObject::ReadData(const char* name, unsigned char*& data, int& size) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    if (buffer == nullptr)
    {
        // Without a buffer nothing else would set the size, so it is zeroed here.
        size = 0;
        return false;
    }
    return buffer->ReadData(data, size);
}

bool CIncrementalMemDataObject::ReadString(const char* name, char*& text) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadString(text);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadDouble(value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadFloat(value);
}

bool CIncrementalMemDataObject::ReadInt64(const char* name, std::int64_t& value) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadInt64(value);
}

bool CIncrementalMemDataObject::ReadInt(const char* name, int& value) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadInt(value);
}

bool CIncrementalMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadBool(value);
}

bool CIncrementalMemDataObject::ReadData(const char* name, void* data, std::int64_t& size) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadData(data, size);
}

const Containers::IConstNamedAttributes* CIncrementalMemDataObject::GetContext() const
{
    return m_context;
}

// Does not go through StoreValue, because whether a nested object equals the base's is known only
// after the writer has filled it.
bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& writer)
{
    RemoveValue(name);
    CEntry* baseEntry = m_base != nullptr ? m_base->FindEntry(name) : nullptr;
    auto* buffer = new CIncrementalDataBuffer(0, m_context);
    bool same = false;
    const bool result =
        buffer->WriteObject(writer, baseEntry != nullptr ? baseEntry->m_buffer : nullptr, same);
    // One changed child is enough to make this object differ, and the parent's own WriteObject
    // passes that on up to the top.
    m_sameAsBase = m_sameAsBase && same;
    if (!result)
    {
        delete buffer;
        return false;
    }
    // same is true only when the child had a base, which came from baseEntry, so baseEntry is not
    // null here. Dropping the new copy for the base's entry lets BuildDifference skip the nested
    // object by its pointer.
    if (same)
    {
        delete buffer;
        ++baseEntry->m_references;
        Insert(name, baseEntry);
    }
    else
    {
        Insert(name, new CEntry{1, buffer});
    }
    return true;
}

bool CIncrementalMemDataObject::WriteData(const char* name, const void* data, std::int64_t size)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualData(data, size); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteData(data, size); });
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualString(text); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteString(text); });
}

bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualDouble(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteDouble(value); });
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualFloat(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteFloat(value); });
}

bool CIncrementalMemDataObject::WriteInt64(const char* name, const std::int64_t& value)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualInt64(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteInt64(value); });
}

bool CIncrementalMemDataObject::WriteInt(const char* name, const int& value)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualInt(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteInt(value); });
}

bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value)
{
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualBool(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteBool(value); });
}

bool CIncrementalMemDataObject::WriteSharedValue(const char* name, const char* typeId,
                                                 std::shared_ptr<const void> value)
{
    if (typeId == nullptr || value == nullptr)
    {
        // Refused before StoreValue, which would have removed the present value of the name.
        return false;
    }
    // StoreValue runs equal before write, so value is moved from only after value.get() has been
    // used.
    return StoreValue(
        name, [&](const CIncrementalDataBuffer& base) { return base.IsEqualShared(typeId, value.get()); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.WriteShared(typeId, std::move(value)); });
}

bool CIncrementalMemDataObject::ReadSharedValue(const char* name, const char* typeId,
                                                std::shared_ptr<const void>& value) const
{
    const CIncrementalDataBuffer* buffer = FindBuffer(name);
    return buffer != nullptr && buffer->ReadShared(typeId, value);
}
} // namespace Orvik::Serialization

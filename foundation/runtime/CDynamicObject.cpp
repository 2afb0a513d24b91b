/*
 * Keeps a list of type id and view records and answers lookups by searching it in order. Records
 * enter through Append, which grows the array when it is full, and leave only in the destructor.
 * The deleter of a record also tells its kind: DeleteHolder marks a view that must be asked from
 * its holder and an id text the object owns, and both ViewOf and Release rely on that.
 */
#include "foundation/runtime/CDynamicObject.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace Orvik::Runtime
{
CDynamicObject::CDynamicObject(int interfaceCount) : m_records(m_inline), m_capacity(1)
{
    if (interfaceCount > 1)
    {
        Reserve(static_cast<std::uint32_t>(interfaceCount));
    }
}

// Only the address of the room is stored, as the derived object's members are not constructed yet.
// The capacity must be at least 1, because Append grows by doubling.
CDynamicObject::CDynamicObject(CRecord* room, int capacity)
    : m_records(room), m_capacity(static_cast<std::uint32_t>(capacity))
{
}

CDynamicObject::~CDynamicObject()
{
    for (std::uint32_t index = 0; index < m_count; ++index)
    {
        Release(m_records[index]);
    }
    if (m_onHeap)
    {
        delete[] m_records;
    }
}

void CDynamicObject::Reserve(std::uint32_t capacity)
{
    auto* records = new CRecord[capacity];
    // A plain copy hands ownership to the new array, so the old records must not be released.
    std::copy(m_records, m_records + m_count, records);
    if (m_onHeap)
    {
        delete[] m_records;
    }
    m_records = records;
    m_capacity = capacity;
    m_onHeap = true;
}

bool CDynamicObject::AddInterface(Core::IVoid* holder, const char* typeId)
{
    // Checked before the id is copied, so a refusal has only the holder to destroy; deleting a
    // null holder does nothing.
    if (holder == nullptr || typeId == nullptr || *typeId == '\0' || Find(typeId) != nullptr)
    {
        delete holder;
        return false;
    }
    const std::size_t size = std::strlen(typeId) + 1;
    char* copy = new char[size];
    std::memcpy(copy, typeId, size);
    return AddRecord(copy, nullptr, holder, nullptr);
}

bool CDynamicObject::AddRecord(const char* typeId, void* view, Core::IVoid* holder, Deleter deleter)
{
    const CRecord record =
        holder != nullptr ? CRecord{typeId, holder, &DeleteHolder} : CRecord{typeId, view, deleter};
    // A record with a holder skips this test because AddInterface has already made it.
    if (holder == nullptr && (typeId == nullptr || *typeId == '\0' || Find(typeId) != nullptr))
    {
        // Deletes an owned view; a borrowed one has no deleter and stays untouched.
        Release(record);
        return false;
    }
    Append(record);
    return true;
}

void CDynamicObject::Append(const CRecord& record)
{
    if (m_count == m_capacity)
    {
        Reserve(m_capacity * 2);
    }
    m_records[m_count++] = record;
}

const void* CDynamicObject::GetInterface(const char* typeId) const
{
    const CRecord* record = Find(typeId);
    return record == nullptr ? nullptr : ViewOf(*record);
}

void* CDynamicObject::GetInterface(const char* typeId)
{
    const CRecord* record = Find(typeId);
    return record == nullptr ? nullptr : ViewOf(*record);
}

void* CDynamicObject::ViewOf(const CRecord& record)
{
    // The holder is asked at each lookup; its own address is never handed out as the interface.
    return record.deleter == &DeleteHolder ? static_cast<Core::IVoid*>(record.view)->GetVoid() : record.view;
}

void CDynamicObject::DeleteHolder(void* holder)
{
    delete static_cast<Core::IVoid*>(holder);
}

const CDynamicObject::CRecord* CDynamicObject::Find(const char* typeId) const
{
    if (typeId == nullptr)
    {
        return nullptr;
    }
    // Type ids are GUID texts in braces: their second bytes mostly differ, so
    // they are compared before the whole texts (both texts hold at least their
    // terminating zero there, as a kept id is never empty).
    for (const CRecord& record : std::span(m_records, m_count))
    {
        // Equal pointers settle the match without reading the text. An empty id is stopped before
        // its second byte, which would lie past its end.
        if (record.typeId == typeId ||
            (*typeId != '\0' && record.typeId[1] == typeId[1] && std::strcmp(record.typeId, typeId) == 0))
        {
            return &record;
        }
    }
    return nullptr;
}

void CDynamicObject::Release(const CRecord& record)
{
    if (record.deleter != nullptr)
    {
        record.deleter(record.view);
    }
    // Only ids copied by AddInterface are freed; the others belong to the program.
    if (record.deleter == &DeleteHolder)
    {
        delete[] record.typeId;
    }
}
} // namespace Orvik::Runtime

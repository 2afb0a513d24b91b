#pragma once

#include "foundation/core/IVoid.h"
#include "foundation/core/TOwnership.h"
#include "foundation/runtime/IDynamicObject.h"

#include <cstdint>

namespace Orvik::Runtime
{
// A dynamic object whose interface views are added one by one at run time,
// each under the interface's type id. Filled by its creator right after
// construction, then only read; concurrent reads are safe.
//
// An object carries a handful of views, so they sit in a small array searched
// in order: room for one in the object itself, more in a heap array, or in
// room a derived object gives (TInlineDynamicObject). A view added through a
// holder (in practice a TOwnership of the interface) keeps the holder and a
// copy of the type id; a view added with a type id that lives as long as the
// program (a TTypeIdentity id) keeps just the pointer, its deleter when owned,
// and the id itself.
class CDynamicObject : public virtual IDynamicObject
{
public:
    // An empty object with room for the number of interfaces about to be added.
    explicit CDynamicObject(int interfaceCount = 0);
    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;
    // Destroys every holder and deletes every owned view, in the order added.
    ~CDynamicObject() override;

    // Takes the holder and keeps it under a copy of the type id. When the type
    // id is null, empty or present already (or the holder is null) the holder
    // is destroyed at once and the result is false; an entry is never replaced.
    bool AddInterface(Core::IVoid* holder, const char* typeId);

    // Keeps the view under a type id that outlives the object, without copying
    // the id. Refused as AddInterface refuses; a refused owned view is deleted.
    template <class I> bool AddView(I* view, bool owned, const char* staticTypeId)
    {
        return AddRecord(staticTypeId, const_cast<void*>(static_cast<const void*>(view)), nullptr,
                         owned && view != nullptr ? &DeleteAs<I> : nullptr);
    }

    // As AddView, for a creator that knows the object holds no view under the
    // (non-empty) type id yet: nothing is searched.
    template <class I> void AddNewView(I* view, bool owned, const char* staticTypeId)
    {
        Append(CRecord{staticTypeId, const_cast<void*>(static_cast<const void*>(view)),
                       owned && view != nullptr ? &DeleteAs<I> : nullptr});
    }

    // The held interface for the type id (exact, case-sensitive), or null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

protected:
    using Deleter = void (*)(void*);

    // A view and its deleter (null for a borrowed view). A view added through
    // a holder keeps the holder as its view, DeleteHolder as its deleter and
    // the object's own copy of the type id.
    struct CRecord
    {
        const char* typeId;
        void* view;
        Deleter deleter;
    };

    // An empty object whose first views go to the room given (capacity
    // records, part of the derived object).
    CDynamicObject(CRecord* room, int capacity);

private:
    template <class I> static void DeleteAs(void* view) { delete static_cast<const I*>(view); }
    static void DeleteHolder(void* holder);
    // The interface a record holds.
    static void* ViewOf(const CRecord& record);

    bool AddRecord(const char* typeId, void* view, Core::IVoid* holder, Deleter deleter);
    void Append(const CRecord& record);
    const CRecord* Find(const char* typeId) const;
    static void Release(const CRecord& record);
    // Moves the records to a heap array of the capacity.
    void Reserve(std::uint32_t capacity);

    CRecord* m_records;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity;
    // Whether m_records is a heap array of the object's own.
    bool m_onHeap = false;
    CRecord m_inline[1];
};

// A dynamic object with room for N views in itself, so that filling it with
// up to N views allocates nothing.
template <int N> class TInlineDynamicObject : public CDynamicObject
{
public:
    TInlineDynamicObject() : CDynamicObject(m_room, N) {}

private:
    CRecord m_room[N];
};
} // namespace Orvik::Runtime

#include "windowing/core/WindowTable.h"

#include "windowing/core/Handles.h"

namespace wl::detail
{
std::uint64_t WindowTable::AllocateId()
{
    if (m_count == kSlots)
    {
        return 0;
    }
    for (;;)
    {
        const std::uint64_t id = NewHandleId();
        if (m_slots[id % kSlots].id.load(std::memory_order_relaxed) == 0)
        {
            return id;
        }
    }
}

void WindowTable::Insert(std::uint64_t id, ThreadContext* thread)
{
    Slot& slot = m_slots[id % kSlots];
    slot.thread.store(thread);
    slot.id.store(id);
    ++m_count;
}

void WindowTable::Remove(std::uint64_t id)
{
    Slot& slot = m_slots[id % kSlots];
    if (slot.id.load() == id)
    {
        slot.id.store(0);
        slot.thread.store(nullptr);
        --m_count;
    }
}

ThreadContext* WindowTable::Find(std::uint64_t id) const
{
    if (id == 0)
    {
        return nullptr;
    }
    const Slot& slot = m_slots[id % kSlots];
    if (slot.id.load() != id)
    {
        return nullptr;
    }
    ThreadContext* const thread = slot.thread.load();
    // A writer clears the id before it reuses the slot: seeing the id again
    // proves that the thread read belongs to it.
    return slot.id.load() == id ? thread : nullptr;
}
} // namespace wl::detail

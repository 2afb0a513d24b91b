#include "foundation/runtime/CNamedEntryTable.h"

#include <bit>
#include <cstring>

namespace Orvik::Runtime
{
namespace
{
constexpr std::size_t kFirstCapacity = 16;
// Fibonacci hashing: the high bits of the product spread names whose hashes
// differ in their low bits only.
constexpr std::size_t kSpread = 0x9E3779B97F4A7C15ULL;
} // namespace

std::size_t CNamedEntryTable::SlotOf(std::size_t hash) const
{
    return (hash * kSpread) >> m_shift;
}

const CNamedEntryTable::CEntry* CNamedEntryTable::Find(const char* name, std::size_t hash) const
{
    if (m_size == 0)
    {
        return nullptr;
    }
    const std::size_t mask = m_capacity - 1;
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & mask)
    {
        const CEntry& entry = m_slots[slot];
        if (entry.name == nullptr)
        {
            return nullptr;
        }
        if (entry.hash == hash && std::strcmp(entry.name, name) == 0)
        {
            return &entry;
        }
    }
}

void CNamedEntryTable::Insert(const CEntry& entry)
{
    if ((m_size + 1) * 2 > m_capacity)
    {
        Grow();
    }
    const std::size_t mask = m_capacity - 1;
    std::size_t slot = SlotOf(entry.hash);
    while (m_slots[slot].name != nullptr)
    {
        slot = (slot + 1) & mask;
    }
    m_slots[slot] = entry;
    ++m_size;
}

void CNamedEntryTable::Erase(const CEntry* entry)
{
    // Backward-shift deletion: later entries of the probe run move into the
    // hole when their home slot allows it, so no run is ever cut.
    const std::size_t mask = m_capacity - 1;
    std::size_t hole = static_cast<std::size_t>(entry - m_slots.get());
    for (std::size_t slot = (hole + 1) & mask; m_slots[slot].name != nullptr; slot = (slot + 1) & mask)
    {
        const std::size_t home = SlotOf(m_slots[slot].hash);
        // The entry may fill the hole when its home is not within (hole, slot].
        if (((slot - home) & mask) >= ((slot - hole) & mask))
        {
            m_slots[hole] = m_slots[slot];
            hole = slot;
        }
    }
    m_slots[hole] = CEntry{};
    --m_size;
}

void CNamedEntryTable::Clear()
{
    for (std::size_t slot = 0; slot < m_capacity; ++slot)
    {
        m_slots[slot] = CEntry{};
    }
    m_size = 0;
}

void CNamedEntryTable::Grow()
{
    const std::size_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
    std::unique_ptr<CEntry[]> previous = std::move(m_slots);
    const std::size_t previousCapacity = m_capacity;
    m_slots = std::make_unique<CEntry[]>(capacity);
    m_capacity = capacity;
    m_shift = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (std::size_t index = 0; index < previousCapacity; ++index)
    {
        const CEntry& entry = previous[index];
        if (entry.name == nullptr)
        {
            continue;
        }
        std::size_t slot = SlotOf(entry.hash);
        while (m_slots[slot].name != nullptr)
        {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = entry;
    }
}
} // namespace Orvik::Runtime

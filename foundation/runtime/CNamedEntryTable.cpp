#include "foundation/runtime/CNamedEntryTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Orvik::Runtime
{
namespace
{
constexpr std::size_t kFirstCapacity = 16;
// Fibonacci hashing: the high bits of the product spread names whose hashes
// differ in their low bits only.
constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ULL;
} // namespace

std::uint32_t CNamedEntryTable::TagOf(std::size_t hash)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hash) * kSpread) >> 32);
}

std::size_t CNamedEntryTable::HomeOf(std::uint32_t tag) const
{
    return tag >> m_shift;
}

const CNamedEntryTable::CEntry* CNamedEntryTable::Find(const char* name, std::size_t hash) const
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    const std::size_t mask = m_capacity - 1;
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t slot = HomeOf(tag);; slot = (slot + 1) & mask)
    {
        const CSlot& probe = m_slots[slot];
        if (probe.position == 0)
        {
            return nullptr;
        }
        if (probe.tag == tag)
        {
            const CEntry& entry = m_entries[probe.position - 1];
            if (entry.hash == hash && std::strcmp(entry.name, name) == 0)
            {
                return &entry;
            }
        }
    }
}

void CNamedEntryTable::Insert(const CEntry& entry)
{
    if ((m_entries.size() + 1) * 2 > m_capacity)
    {
        Grow();
    }
    m_entries.push_back(entry);
    const std::size_t mask = m_capacity - 1;
    const std::uint32_t tag = TagOf(entry.hash);
    std::size_t slot = HomeOf(tag);
    while (m_slots[slot].position != 0)
    {
        slot = (slot + 1) & mask;
    }
    m_slots[slot] = CSlot{tag, static_cast<std::uint32_t>(m_entries.size())};
}

std::size_t CNamedEntryTable::SlotOfEntry(std::size_t position) const
{
    const std::size_t mask = m_capacity - 1;
    std::size_t slot = HomeOf(TagOf(m_entries[position].hash));
    while (m_slots[slot].position != position + 1)
    {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void CNamedEntryTable::Erase(const CEntry* entry)
{
    const std::size_t mask = m_capacity - 1;
    const auto position = static_cast<std::size_t>(entry - m_entries.data());
    // Backward-shift deletion: later slots of the probe run move into the
    // hole when their home allows it, so no run is ever cut.
    std::size_t hole = SlotOfEntry(position);
    for (std::size_t slot = (hole + 1) & mask; m_slots[slot].position != 0; slot = (slot + 1) & mask)
    {
        const std::size_t home = HomeOf(m_slots[slot].tag);
        // The slot may fill the hole when its home is not within (hole, slot].
        if (((slot - home) & mask) >= ((slot - hole) & mask))
        {
            m_slots[hole] = m_slots[slot];
            hole = slot;
        }
    }
    m_slots[hole] = CSlot{};
    // The last entry moves into the freed position.
    const std::size_t last = m_entries.size() - 1;
    if (position != last)
    {
        m_slots[SlotOfEntry(last)].position = static_cast<std::uint32_t>(position + 1);
        m_entries[position] = m_entries[last];
    }
    m_entries.pop_back();
}

void CNamedEntryTable::Clear()
{
    m_entries.clear();
    std::fill(m_slots.get(), m_slots.get() + m_capacity, CSlot{});
}

void CNamedEntryTable::Grow()
{
    m_capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
    m_shift = 32 - std::countr_zero(m_capacity);
    m_slots = std::make_unique<CSlot[]>(m_capacity);
    m_entries.reserve(m_capacity / 2);
    const std::size_t mask = m_capacity - 1;
    for (std::size_t position = 0; position < m_entries.size(); ++position)
    {
        const std::uint32_t tag = TagOf(m_entries[position].hash);
        std::size_t slot = HomeOf(tag);
        while (m_slots[slot].position != 0)
        {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = CSlot{tag, static_cast<std::uint32_t>(position + 1)};
    }
}
} // namespace Orvik::Runtime

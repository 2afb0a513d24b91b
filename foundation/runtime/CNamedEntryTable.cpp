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

std::uint8_t CNamedEntryTable::TagOf(Hash hash)
{
    // Bits below those of any home, never the free mark.
    const auto tag = static_cast<std::uint8_t>((static_cast<std::uint64_t>(hash) * kSpread) >> 24);
    return tag == kFree ? 1 : tag;
}

std::size_t CNamedEntryTable::HomeOf(Hash hash) const
{
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * kSpread) >> m_shift);
}

const CNamedEntryTable::CEntry* CNamedEntryTable::Find(const char* name, Hash hash) const
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    const std::size_t mask = m_capacity - 1;
    const std::uint8_t tag = TagOf(hash);
    for (std::size_t slot = HomeOf(hash);; slot = (slot + 1) & mask)
    {
        const std::uint8_t control = m_control[slot];
        if (control == kFree)
        {
            return nullptr;
        }
        if (control == tag)
        {
            const CEntry& entry = m_entries[m_positions[slot]];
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
    Place(m_entries.size() - 1);
}

void CNamedEntryTable::Place(std::size_t position)
{
    const std::size_t mask = m_capacity - 1;
    const Hash hash = m_entries[position].hash;
    std::size_t slot = HomeOf(hash);
    while (m_control[slot] != kFree)
    {
        slot = (slot + 1) & mask;
    }
    m_control[slot] = TagOf(hash);
    m_positions[slot] = static_cast<std::uint32_t>(position);
}

std::size_t CNamedEntryTable::SlotOfEntry(std::size_t position) const
{
    const std::size_t mask = m_capacity - 1;
    std::size_t slot = HomeOf(m_entries[position].hash);
    while (m_control[slot] == kFree || m_positions[slot] != position)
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
    for (std::size_t slot = (hole + 1) & mask; m_control[slot] != kFree; slot = (slot + 1) & mask)
    {
        const std::size_t home = HomeOf(m_entries[m_positions[slot]].hash);
        // The slot may fill the hole when its home is not within (hole, slot].
        if (((slot - home) & mask) >= ((slot - hole) & mask))
        {
            m_control[hole] = m_control[slot];
            m_positions[hole] = m_positions[slot];
            hole = slot;
        }
    }
    m_control[hole] = kFree;
    // The last entry moves into the freed position.
    const std::size_t last = m_entries.size() - 1;
    if (position != last)
    {
        m_positions[SlotOfEntry(last)] = static_cast<std::uint32_t>(position);
        m_entries[position] = m_entries[last];
    }
    m_entries.pop_back();
}

void CNamedEntryTable::Clear()
{
    m_entries.clear();
    std::fill(m_control.get(), m_control.get() + m_capacity, kFree);
}

void CNamedEntryTable::Grow()
{
    m_capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
    m_shift = 64 - std::countr_zero(m_capacity);
    m_control = std::make_unique<std::uint8_t[]>(m_capacity);
    m_positions = std::make_unique_for_overwrite<std::uint32_t[]>(m_capacity);
    m_entries.reserve(m_capacity / 2);
    for (std::size_t position = 0; position < m_entries.size(); ++position)
    {
        Place(position);
    }
}
} // namespace Orvik::Runtime

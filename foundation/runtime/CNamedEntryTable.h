#pragma once

#include "foundation/runtime/IDynamicObject.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

namespace Orvik::Runtime
{
// The table of a dynamic objects dictionary: entries keyed by name in one
// flat array, open addressing with linear probing, at most half full. Each
// entry keeps the FNV-1a hash of its name, so that a probe compares hashes
// before texts and growing hashes no name again. The table neither copies
// nor frees names and objects: its owner does.
class CNamedEntryTable
{
public:
    struct CEntry
    {
        const char* name; // null in a free slot
        std::size_t hash;
        IDynamicObject* object;
        bool owned;
    };

    // Walks the entries in slot order.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const CEntry*;
        using reference = const CEntry&;

        const_iterator() = default;
        const_iterator(const CEntry* position, const CEntry* end) : m_position(position), m_end(end)
        {
            SkipFree();
        }
        const CEntry& operator*() const { return *m_position; }
        const CEntry* operator->() const { return m_position; }
        const_iterator& operator++()
        {
            ++m_position;
            SkipFree();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_position == other.m_position; }

    private:
        void SkipFree()
        {
            while (m_position != m_end && m_position->name == nullptr)
            {
                ++m_position;
            }
        }

        const CEntry* m_position = nullptr;
        const CEntry* m_end = nullptr;
    };
    using value_type = CEntry;

    CNamedEntryTable() = default;
    CNamedEntryTable(const CNamedEntryTable&) = delete;
    CNamedEntryTable& operator=(const CNamedEntryTable&) = delete;

    const_iterator begin() const { return {m_slots.get(), m_slots.get() + m_capacity}; }
    const_iterator end() const { return {m_slots.get() + m_capacity, m_slots.get() + m_capacity}; }

    // The entry of the name with that hash, or null.
    const CEntry* Find(const char* name, std::size_t hash) const;
    // Adds an entry whose name is not present.
    void Insert(const CEntry& entry);
    // Takes out the entry Find gave.
    void Erase(const CEntry* entry);
    // Empties the table; the slot array stays.
    void Clear();

private:
    std::size_t SlotOf(std::size_t hash) const;
    void Grow();

    std::unique_ptr<CEntry[]> m_slots;
    std::size_t m_capacity = 0; // a power of two, or 0 before the first entry
    std::size_t m_size = 0;
    int m_shift = 64;
};
} // namespace Orvik::Runtime

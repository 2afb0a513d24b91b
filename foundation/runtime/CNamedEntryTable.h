#pragma once

#include "foundation/runtime/IDynamicObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::Runtime
{
// The table of a dynamic objects dictionary: the entries sit in one dense
// array, found by name through an index of slots (open addressing, linear
// probing, at most half full). A slot is a control byte, free or a tag of the
// name's hash, and the entry's position in a parallel array. A probe reads
// the control bytes first, so looking up a name that is not present (as every
// insertion does) mostly touches one byte per slot, and a small array stays
// in the cache. Each entry keeps the owner's hash of its name (32 bits, so
// that an entry takes three words), so growing hashes no name again. The
// table neither copies nor frees names and objects: its owner does.
class CNamedEntryTable
{
public:
    using Hash = std::uint32_t;

    struct CEntry
    {
        const char* name;
        IDynamicObject* object;
        Hash hash;
        bool owned;
    };

    // The entries in the table's own order; the name matches the standard
    // containers', which the value iterators expect.
    using const_iterator = std::vector<CEntry>::const_iterator;
    using value_type = CEntry;

    CNamedEntryTable() = default;
    CNamedEntryTable(const CNamedEntryTable&) = delete;
    CNamedEntryTable& operator=(const CNamedEntryTable&) = delete;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // The entry of the name with that hash, or null.
    const CEntry* Find(const char* name, Hash hash) const;
    // Adds an entry whose name is not present.
    void Insert(const CEntry& entry);
    // Takes out the entry Find gave; the last entry takes its place.
    void Erase(const CEntry* entry);
    // Empties the table; the slot arrays stay.
    void Clear();

private:
    static constexpr std::uint8_t kFree = 0;

    static std::uint8_t TagOf(Hash hash);
    std::size_t HomeOf(Hash hash) const;
    // The slot that holds the entry at that position.
    std::size_t SlotOfEntry(std::size_t position) const;
    void Place(std::size_t position);
    void Grow();

    std::vector<CEntry> m_entries;
    std::unique_ptr<std::uint8_t[]> m_control;
    std::unique_ptr<std::uint32_t[]> m_positions;
    std::size_t m_capacity = 0; // a power of two, or 0 before the first entry
    int m_shift = 64;
};
} // namespace Orvik::Runtime

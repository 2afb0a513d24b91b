#pragma once

#include "foundation/containers/IConstVector.h"
#include "foundation/core/Array.h"

namespace Orvik::Containers
{
// A read-only list that gathers elements of several other lists (not owned):
// entry i names a source list and the index of the element in it. The owner
// sizes the entry array (new entries have no list) and writes the entries.
template <class I, class Source = IConstVector<I>>
class TConstVectorMapper : public virtual IConstVector<I>
{
public:
    struct Entry
    {
        const Source* list;
        int index;
    };

    TConstVectorMapper() = default;
    TConstVectorMapper(const TConstVectorMapper& other) : m_entries(other.m_entries) {}
    TConstVectorMapper& operator=(const TConstVectorMapper&) = delete;

    int GetCount() const override { return m_entries.GetCount(); }

    // Null for an entry without a list.
    const I* GetAt(int index) const override
    {
        const Entry& entry = m_entries[index];
        return entry.list != nullptr ? entry.list->GetAt(entry.index) : nullptr;
    }

    Core::Array<Entry>& GetEntries() { return m_entries; }
    const Core::Array<Entry>& GetEntries() const { return m_entries; }

private:
    Core::Array<Entry> m_entries;
};
} // namespace Orvik::Containers

#pragma once

#include "foundation/containers/IVector.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TMemoryCopier.h"

namespace Orvik::Containers
{
// A writable list that gathers elements of several other lists (not owned):
// entry i names a source list and the index of the element in it. The owner
// sizes the entry vector (new entries have no list and index 0) and writes
// the entries; sizing it once at set-up keeps later use free of allocation.
template <class I, class Source = IVector<I>> class TVectorMapper : public virtual IVector<I>
{
public:
    struct CDataMapItem
    {
        Source* list = nullptr;
        int index = 0;
    };
    using Entries = Core::TDynamicVector<CDataMapItem, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    TVectorMapper() = default;
    TVectorMapper(const TVectorMapper& other) : m_entries(other.m_entries) {}
    TVectorMapper& operator=(const TVectorMapper& other)
    {
        m_entries = other.m_entries;
        return *this;
    }

    int GetCount() const override { return m_entries.GetCount(); }

    // Null for an entry without a list.
    const I* GetAt(int index) const override
    {
        const CDataMapItem& entry = m_entries.GetData()[index];
        const Source* list = entry.list;
        return list != nullptr ? list->GetAt(entry.index) : nullptr;
    }
    I* GetAt(int index) override
    {
        const CDataMapItem& entry = m_entries.GetData()[index];
        return entry.list != nullptr ? entry.list->GetAt(entry.index) : nullptr;
    }

    Entries& GetEntries() { return m_entries; }
    const Entries& GetEntries() const { return m_entries; }

private:
    Entries m_entries;
};
} // namespace Orvik::Containers

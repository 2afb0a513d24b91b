#pragma once

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/CCharString.h"

#include <cstddef>
#include <cstdint>
#include <list>

namespace Orvik::System
{
// Lists the entry names of one folder sorted, "." and ".." included. Reset
// takes a snapshot of the folder; later changes are seen at the next Reset.
// Names are compared byte for byte (unsigned, case-sensitive). Mode 1 sorts
// by stem: two names are compared over the shorter of their parts before the
// last '.', and on a tie the shorter part comes first (so "a.txt" comes
// before "a.b.txt"); when either name has no '.', the whole names are
// compared. Any other mode sorts by whole name. The sort is stable: equal
// names keep the file system's order. A walker given a maximum reads at most
// that many entries (in the file system's order) and sorts those.
class CSortedDirectoryWalker : public virtual Containers::IConstValueIterator<const char*>
{
public:
    CSortedDirectoryWalker(const char* folder, int mode, std::size_t maxEntries = SIZE_MAX);
    CSortedDirectoryWalker(const CSortedDirectoryWalker&) = delete;
    CSortedDirectoryWalker& operator=(const CSortedDirectoryWalker&) = delete;

    bool IsDone() const override;
    // Moves past the last entry; the snapshot stays until the next Reset.
    void End() override;
    void Reset() override;
    void Next() override;
    // The current entry's name; "" when done.
    const char* GetValue() const override;
    bool IsFolder() const;
    // Whether the last Reset left entries unread at the maximum.
    bool IsCut() const { return m_cut; }

private:
    struct CEntry
    {
        Core::CCharString name;
        bool isFolder;
    };

    std::list<CEntry> m_entries;
    std::list<CEntry>::const_iterator m_current;
    Core::CCharString m_folder;
    int m_mode;
    std::size_t m_maxEntries;
    bool m_cut = false;
};
} // namespace Orvik::System

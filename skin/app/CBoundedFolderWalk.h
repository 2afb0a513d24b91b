#pragma once

#include "system/CAllowedFolders.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace Orvik::AppEngine
{
class IFolderWalkVisitor;

// Walks a folder tree depth first. In each folder the names are sorted byte
// for byte; the sub-folders come first, each walked at once, then the files.
// The walk is bounded however the tree is made: a folder reached twice
// (through a symbolic link, say a link to a parent) is walked once, the walk
// goes at most kMaxDepth levels below the folder it starts at, and it reads
// at most kMaxEntries entries in all the walks of one walker (a scan of
// many roots walks them with one walker). It stays inside the allowed
// folders: a folder or file whose real path, links followed, lies outside
// them is left out, so no link leads the walk out. A folder that cannot be
// read adds nothing.
class CBoundedFolderWalk
{
public:
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxEntries = 10000;

    explicit CBoundedFolderWalk(System::CAllowedFolders folders) : m_folders(std::move(folders)) {}
    CBoundedFolderWalk(System::CAllowedFolders folders, int maxDepth, int maxEntries)
        : m_folders(std::move(folders)), m_maxDepth(maxDepth), m_maxEntries(maxEntries)
    {
    }

    // Walks the folder; the entry bound counts on from the walker's earlier
    // walks.
    void Walk(const char* folder, IFolderWalkVisitor& visitor);
    // The entries read by the walker's walks.
    int GetEntriesRead() const { return m_entriesRead; }
    // Whether a walk stopped at a bound.
    bool WasCut() const { return m_cut; }

private:
    bool Admits(const std::string& path) const;
    bool MarkVisited(const std::string& folder);
    void WalkFolder(const std::string& folder, int depth, IFolderWalkVisitor& visitor);

    System::CAllowedFolders m_folders;
    int m_maxDepth = kMaxDepth;
    int m_maxEntries = kMaxEntries;
    int m_entriesRead = 0;
    bool m_cut = false;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_visited;
};
} // namespace Orvik::AppEngine

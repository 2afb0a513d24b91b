#pragma once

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
// at most kMaxEntries entries in all. A folder that cannot be read adds
// nothing.
class CBoundedFolderWalk
{
public:
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxEntries = 10000;

    CBoundedFolderWalk() = default;
    CBoundedFolderWalk(int maxDepth, int maxEntries) : m_maxDepth(maxDepth), m_maxEntries(maxEntries) {}

    // Walks the folder; the bounds count anew for each call.
    void Walk(const char* folder, IFolderWalkVisitor& visitor);
    // The entries read by the last walk.
    int GetEntriesRead() const { return m_entriesRead; }
    // Whether the last walk stopped at a bound.
    bool WasCut() const { return m_cut; }

private:
    bool MarkVisited(const std::string& folder);
    void WalkFolder(const std::string& folder, int depth, IFolderWalkVisitor& visitor);

    int m_maxDepth = kMaxDepth;
    int m_maxEntries = kMaxEntries;
    int m_entriesRead = 0;
    bool m_cut = false;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_visited;
};
} // namespace Orvik::AppEngine

#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace Orvik::Audio::PluginHost
{
// The one walk of plug-in folders, which opens no module: depth first in
// name order, each folder once (known by device and inode, so that linked
// loops end), at most kMaxDepth levels below the root and the first
// kMaxEntriesPerFolder entries of each folder, so that a deep or huge tree
// ends and a huge folder hides nothing beside it. Only folders and regular
// files (links followed) reach the visitor; pipes, devices and sockets do
// not.
class CPluginFolderWalk
{
public:
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxEntriesPerFolder = 10000;

    enum class EStep
    {
        kNext,  // go on with the next entry
        kEnter, // walk into this folder, then go on
        kStop,  // end the walk
    };
    // Called with the folder, the entry's name and whether it is a folder.
    using CVisitor = std::function<EStep(const std::string&, const std::string&, bool)>;

    explicit CPluginFolderWalk(CVisitor visit) : m_visit(std::move(visit)) {}

    // Walks the tree below the folder; true when the visitor stopped it.
    // Folders walked before (by this walk) are not walked again.
    bool Walk(const std::string& folder) { return Walk(folder, 0); }

private:
    bool Walk(const std::string& folder, int depth);

    CVisitor m_visit;
    std::set<std::pair<unsigned long, unsigned long>> m_visited;
};

// Whether the path names a regular file (links followed): what may be handed
// to the loader, which would wait for ever on a pipe.
bool IsRegularFile(const char* path);
} // namespace Orvik::Audio::PluginHost

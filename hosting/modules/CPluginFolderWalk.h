#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::PluginHost
{
// The one walk of plug-in folders, which opens no module: depth first in
// name order, each folder once (known by device and inode, so that linked
// loops end), at most kMaxDepth levels below the root and the first
// kMaxEntriesPerFolder entries of each folder, so that a deep or huge tree
// ends and a huge folder hides nothing beside it. One walk reads at most
// kMaxEntries entries in all, across every root it is given, so that a link
// to a far larger tree (say to "/") ends it soon; the walk that stops there
// logs one line. Links stay followed: plug-ins that users link into their
// folders are found. Only folders and regular files (links followed) reach
// the visitor; pipes, devices and sockets do not.
class CPluginFolderWalk
{
public:
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxEntriesPerFolder = 10000;
    static constexpr int kMaxEntries = 50000;

    enum class EStep
    {
        kNext,  // go on with the next entry
        kEnter, // walk into this folder, then go on
        kStop,  // end the walk
    };
    // Called with the folder, the entry's name and whether it is a folder.
    using CVisitor = std::function<EStep(const std::string&, const std::string&, bool)>;

    // The log (not owned, may be null) gets the line of a walk cut at its
    // bound.
    explicit CPluginFolderWalk(CVisitor visit, Core::IMessageLog* log = nullptr)
        : m_visit(std::move(visit)), m_log(log)
    {
    }

    // Walks the tree below the folder; true when the visitor stopped it.
    // Folders walked before (by this walk) are not walked again; the entry
    // bound counts on from the walk's earlier roots.
    bool Walk(const std::string& folder) { return Walk(folder, 0); }
    // Whether the entry bound ended the walk.
    bool WasCut() const { return m_cut; }

private:
    bool Walk(const std::string& folder, int depth);
    // The first names of the folder, as many as both bounds allow, sorted.
    std::vector<std::string> ReadNames(const std::string& folder);

    CVisitor m_visit;
    Core::IMessageLog* m_log;
    std::set<std::pair<unsigned long, unsigned long>> m_visited;
    int m_entriesRead = 0;
    bool m_cut = false;
};

// Whether the path names a regular file (links followed): what may be handed
// to the loader, which would wait for ever on a pipe.
bool IsRegularFile(const char* path);
} // namespace Orvik::Audio::PluginHost

/*
 * Walks folder trees with opendir and stat and shows the folders and regular files it finds to the
 * visitor, whose answer steers the walk. The public Walk starts the private one at depth 0, which
 * takes a sorted batch of names from ReadNames and calls itself for a folder to enter. The visited
 * set, the entry count and the cut flag belong to the object, so they carry over from one root to
 * the next.
 */
#include "hosting/modules/CPluginFolderWalk.h"

#include "foundation/core/IMessageLog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace Orvik::Audio::PluginHost
{
namespace
{
struct CDirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

// The next name of the folder other than "." and "..", or null at its end.
const char* NextName(DIR* dir)
{
    while (const dirent* entry = readdir(dir))
    {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            return entry->d_name;
    }
    return nullptr;
}
} // namespace

std::vector<std::string> CPluginFolderWalk::ReadNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (m_cut)
        return names;
    const std::unique_ptr<DIR, CDirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return names;
    while (int(names.size()) < kMaxEntriesPerFolder)
    {
        const char* name = NextName(dir.get());
        if (!name)
            break;
        // Tested only once a further name is found: a walk of exactly 50000 entries ends uncut,
        // and the next name cuts it. Later calls return early on m_cut, which keeps the log to one
        // line.
        if (m_entriesRead == kMaxEntries)
        {
            m_cut = true;
            if (m_log)
            {
                const std::string line = "The walk of the plug-in folders stopped after " +
                                         std::to_string(kMaxEntries) + " entries, in \"" + folder + "\".";
                m_log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
            }
            break;
        }
        ++m_entriesRead;
        names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CPluginFolderWalk::Walk(const std::string& folder, int depth)
{
    struct stat info
    {
    };
    // A folder seen before makes emplace answer false. That returns the same false as an
    // unreadable folder: the visitor did not stop the walk.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !m_visited.emplace(static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino))
             .second)
        return false;
    // ReadNames has closed the folder by now, so recursion never holds one open directory per
    // level.
    for (const std::string& name : ReadNames(folder))
    {
        // After a cut the names already read are still visited; the folders
        // entered then read nothing.
        const std::string path = folder + "/" + name;
        if (::stat(path.c_str(), &info) != 0 || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)))
            continue;
        const bool isFolder = S_ISDIR(info.st_mode);
        const EStep step = m_visit(folder, name, isFolder);
        if (step == EStep::kStop)
            return true;
        // A stop deep in the tree returns true through every level.
        if (step == EStep::kEnter && isFolder && depth < kMaxDepth && Walk(path, depth + 1))
            return true;
    }
    return false;
}

bool IsRegularFile(const char* path)
{
    struct stat info
    {
    };
    return path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace Orvik::Audio::PluginHost

/*
 * Reports a folder tree to a visitor within fixed bounds. Walk checks the start folder, then
 * WalkFolder reads one folder in full, closes it, sorts the names, recurses into the sub-folders
 * and reports the files last. The visited set, entry count and cut flag belong to the walker, so a
 * later Walk skips folders an earlier one reached.
 */
#include "skin/app/CBoundedFolderWalk.h"

#include "skin/app/IFolderWalkVisitor.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <dirent.h>

namespace Orvik::AppEngine
{
namespace
{
struct CFolderEntry
{
    std::string name;
    bool isFolder;
};

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
    {
        return folder + name;
    }
    return folder + "/" + name;
}
} // namespace

void CBoundedFolderWalk::Walk(const char* folder, IFolderWalkVisitor& visitor)
{
    if (folder == nullptr || *folder == '\0' || !Admits(folder) || !MarkVisited(folder))
    {
        return;
    }
    WalkFolder(folder, 0, visitor);
}

bool CBoundedFolderWalk::Admits(const std::string& path) const
{
    return m_folders.MayRead(path.c_str());
}

// stat follows links, so two paths to one folder give the same device and inode pair. False for a
// repeat, and for a path that is missing or no folder.
bool CBoundedFolderWalk::MarkVisited(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        return false;
    }
    return m_visited.emplace(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino))
        .second;
}

void CBoundedFolderWalk::WalkFolder(const std::string& folder, int depth, IFolderWalkVisitor& visitor)
{
    std::vector<CFolderEntry> entries;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
            {
                continue;
            }
            // With a bound of 3, the fourth name sets the cut flag; the three already read are
            // still sorted and reported.
            if (m_entriesRead >= m_maxEntries)
            {
                m_cut = true;
                break;
            }
            ++m_entriesRead;
            struct stat info;
            const bool isFolder = stat(Join(folder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            entries.push_back({name, isFolder});
        }
        closedir(directory);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CFolderEntry& a, const CFolderEntry& b) { return a.name < b.name; });

    for (const CFolderEntry& entry : entries)
    {
        if (!entry.isFolder)
        {
            continue;
        }
        const std::string path = Join(folder, entry.name);
        if (depth + 1 > m_maxDepth)
        {
            m_cut = true;
            continue;
        }
        // The order matters: a folder outside the allowed ones is not marked, while one the
        // visitor refuses stays marked and gets no LeaveFolder.
        if (!Admits(path) || !MarkVisited(path) || !visitor.EnterFolder(path.c_str(), entry.name.c_str()))
        {
            continue;
        }
        WalkFolder(path, depth + 1, visitor);
        visitor.LeaveFolder();
    }
    for (const CFolderEntry& entry : entries)
    {
        const std::string path = Join(folder, entry.name);
        if (!entry.isFolder && Admits(path))
        {
            visitor.VisitFile(path.c_str(), entry.name.c_str());
        }
    }
}
} // namespace Orvik::AppEngine

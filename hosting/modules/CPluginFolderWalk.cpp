#include "hosting/modules/CPluginFolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvik::Audio::PluginHost
{
namespace
{
struct CDirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

// The first kMaxEntriesPerFolder names of the folder, sorted.
std::vector<std::string> ReadNames(const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, CDirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return names;
    while (int(names.size()) < CPluginFolderWalk::kMaxEntriesPerFolder)
    {
        const dirent* entry = readdir(dir.get());
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

bool CPluginFolderWalk::Walk(const std::string& folder, int depth)
{
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !m_visited.emplace(static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino))
             .second)
        return false;
    for (const std::string& name : ReadNames(folder))
    {
        const std::string path = folder + "/" + name;
        if (::stat(path.c_str(), &info) != 0 || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)))
            continue;
        const bool isFolder = S_ISDIR(info.st_mode);
        const EStep step = m_visit(folder, name, isFolder);
        if (step == EStep::kStop)
            return true;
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

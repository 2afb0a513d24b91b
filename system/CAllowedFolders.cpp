/*
 * Decides whether a path may be read or written by resolving it to an absolute path and comparing
 * that with lists of folders. Folders go through the same ResolveRealPath when they are added, so
 * both sides of the comparison have the same form. Resolution asks the system for the longest
 * prefix it can resolve and folds the remaining components as text. Reading accepts both lists,
 * writing only the write list.
 */
#include "system/CAllowedFolders.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::System
{
namespace
{
std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start < path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        // Skips the empty pieces between slashes, so "/a//b/" gives "a" and "b"; "." and ".." are
        // kept for the resolution.
        if (end > start)
        {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

std::string RealPathOf(const std::string& path)
{
    char buffer[PATH_MAX];
    // A successful realpath is absolute and so never empty, which lets the empty string stand for
    // failure.
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

void AppendFolded(std::string& base, const std::string& component)
{
    if (component == ".")
    {
        return;
    }
    if (component == "..")
    {
        const std::size_t slash = base.find_last_of('/');
        // The base must be absolute. ".." turns "/a/b" into "/a" and "/a" into "/", and at the
        // root it changes nothing.
        base.erase(slash == 0 || slash == std::string::npos ? 1 : slash);
        return;
    }
    if (base.back() != '/')
    {
        base += '/';
    }
    base += component;
}

std::string Absolute(const char* path)
{
    if (path[0] == '/')
    {
        return path;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
    {
        return {};
    }
    return std::string(cwd) + "/" + path;
}
} // namespace

std::string ResolveRealPath(const char* path)
{
    if (path == nullptr || *path == 0)
    {
        return {};
    }
    const std::vector<std::string> components = SplitComponents(Absolute(path));
    // The longest prefix that exists is resolved by the system, links and
    // ".." included; what follows does not exist, so it holds no link and is
    // folded as text.
    for (std::size_t count = components.size(); count > 0; --count)
    {
        std::string prefix;
        for (std::size_t i = 0; i < count; ++i)
        {
            prefix += "/" + components[i];
        }
        std::string resolved = RealPathOf(prefix);
        if (!resolved.empty())
        {
            for (std::size_t i = count; i < components.size(); ++i)
            {
                AppendFolded(resolved, components[i]);
            }
            return resolved;
        }
    }
    std::string resolved = "/";
    for (const std::string& component : components)
    {
        AppendFolded(resolved, component);
    }
    return resolved;
}

void CAllowedFolders::AddReadFolder(const char* folder)
{
    std::string resolved = ResolveRealPath(folder);
    if (!resolved.empty())
    {
        m_read.push_back(std::move(resolved));
    }
}

void CAllowedFolders::AddWriteFolder(const char* folder)
{
    std::string resolved = ResolveRealPath(folder);
    if (!resolved.empty())
    {
        m_write.push_back(std::move(resolved));
    }
}

const std::string& CAllowedFolders::GetFirstWriteFolder() const
{
    // Static, so that the reference returned for an empty list stays valid.
    static const std::string none;
    return m_write.empty() ? none : m_write.front();
}

void CAllowedFolders::Add(const CAllowedFolders& other)
{
    m_read.insert(m_read.end(), other.m_read.begin(), other.m_read.end());
    m_write.insert(m_write.end(), other.m_write.begin(), other.m_write.end());
}

void CAllowedFolders::Clear()
{
    m_read.clear();
    m_write.clear();
}

bool CAllowedFolders::LiesIn(const std::string& path, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
    {
        // The root needs its own case, as no second slash follows it. The slash check keeps folder
        // "/a/skin" from matching "/a/skins/x".
        if (folder == "/" || path == folder ||
            (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
             path[folder.size()] == '/'))
        {
            return true;
        }
    }
    return false;
}

bool CAllowedFolders::MayRead(const char* path) const
{
    return MayReadResolved(ResolveRealPath(path));
}

bool CAllowedFolders::MayReadResolved(const std::string& resolved) const
{
    // The empty check is needed because LiesIn accepts any path, even an empty one, when "/" is in
    // a list.
    return !resolved.empty() && (LiesIn(resolved, m_read) || LiesIn(resolved, m_write));
}

bool CAllowedFolders::MayWrite(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    // lstat looks at the link itself, where stat would follow it. If it fails, as for a file yet
    // to be created, the location alone decides.
    struct stat status = {};
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode))
    {
        return false;
    }
    const std::string resolved = ResolveRealPath(path);
    return !resolved.empty() && LiesIn(resolved, m_write);
}
} // namespace Orvik::System

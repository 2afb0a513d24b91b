/*
 * Keeps folder paths in the order they were added and converts paths between absolute and relative
 * form against them. AddSplit fills the list from one separated text, FindPath strips the matching
 * folder from a path, and ResolvePathAgainstRoots joins one in front. Both searches take the first
 * match, so list order is priority.
 */
#include "system/CStringList.h"

#include <sys/stat.h>

#include <string_view>

namespace Orvik::System
{
namespace
{
bool IsRegularFile(const char* path)
{
    // stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
    // path does not.
    struct stat info
    {
    };
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

void CStringList::Add(const char* text)
{
    m_entries.emplace_back(text);
}

const char* CStringList::GetAt(int index) const
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    if (index < 0 || index >= GetCount())
    {
        index = 0;
    }
    return m_entries[static_cast<std::size_t>(index)].GetCString();
}

void CStringList::AddSplit(const char* text, char separator)
{
    std::string_view rest = text != nullptr ? text : "";
    while (!rest.empty())
    {
        // For "a;b" the separator is at 1, so "a" is taken and 2 characters are dropped, leaving
        // "b". The last part has no separator and uses up the rest.
        const std::size_t end = rest.find(separator);
        Core::CCharString part;
        part.Append(rest.data(), static_cast<int>(end == std::string_view::npos ? rest.size() : end), false);
        NormalizePath(part);
        if (!part.IsEmpty())
        {
            m_entries.push_back(std::move(part));
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

int CStringList::FindPath(PathString& path) const
{
    NormalizePath(path);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        // With nested folders the earlier entry wins, not the deeper one.
        if (MakePathRelative(path, m_entries[i].GetCString()))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CStringList::ResolvePathAgainstRoots(PathString& path, bool requireFile, int preferred) const
{
    if (IsAbsolutePath(path.GetCString()))
    {
        return -1;
    }
    auto fits = [&](int index)
    {
        // Works on a copy, so a folder that does not fit leaves the caller's path as it was for
        // the next try.
        Core::CCharString candidate(path.GetCString());
        if (!MakePathAbsolute(candidate, m_entries[static_cast<std::size_t>(index)].GetCString()))
        {
            return false;
        }
        NormalizePath(candidate);
        if (requireFile && !IsRegularFile(candidate.GetCString()))
        {
            return false;
        }
        path.Assign(candidate.GetCString(), false);
        return true;
    };
    if (preferred >= 0 && preferred < GetCount() && fits(preferred))
    {
        return preferred;
    }
    for (int index = 0; index < GetCount(); ++index)
    {
        // The preferred folder has already been tried above.
        if (index != preferred && fits(index))
        {
            return index;
        }
    }
    return -1;
}
} // namespace Orvik::System

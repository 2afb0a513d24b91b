#include "system/CStringList.h"

#include <string_view>

namespace Orvik::System
{
void CStringList::Add(const char* text)
{
    m_entries.emplace_back(text);
}

void CStringList::AddSplit(const char* text, char separator)
{
    std::string_view rest = text != nullptr ? text : "";
    while (!rest.empty())
    {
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
        if (MakePathRelative(path, m_entries[i].GetCString()))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace Orvik::System

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Orvik::AppEngine
{
// The pieces of a ';'-separated list, empty pieces between separators kept;
// nothing for a null or empty list.
inline std::vector<std::string> SplitList(const char* list)
{
    std::vector<std::string> pieces;
    if (list == nullptr || *list == '\0')
    {
        return pieces;
    }
    std::string_view rest(list);
    for (;;)
    {
        const std::size_t end = rest.find(';');
        pieces.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
        {
            return pieces;
        }
        rest.remove_prefix(end + 1);
    }
}
} // namespace Orvik::AppEngine

/*
 * Turns a request into zenity's argument list, adding an option for each set flag, each non-empty
 * text and each filter, the filters in their given order.
 */
#include "windowing/dialogs/ZenityArguments.h"

#include <algorithm>

namespace wl
{
std::vector<std::string> ZenityArguments(const ZenityRequest& request)
{
    std::vector<std::string> arguments{"zenity", "--file-selection"};
    if (request.directory)
    {
        arguments.emplace_back("--directory");
    }
    if (request.save)
    {
        arguments.emplace_back("--save");
        if (request.confirmOverwrite)
        {
            arguments.emplace_back("--confirm-overwrite");
        }
    }
    if (!request.title.empty())
    {
        // Option and value share one element, so a title that starts with dashes still reads as
        // the title.
        arguments.push_back("--title=" + request.title);
    }
    if (!request.fileName.empty())
    {
        arguments.push_back("--filename=" + request.fileName);
    }
    for (const auto& [description, patterns] : request.filters)
    {
        // Works on copies, as the request is const. {"Text|Notes", "*.txt;*.md"} gives
        // "--file-filter=Text/Notes | *.txt *.md".
        std::string shownDescription = description;
        std::replace(shownDescription.begin(), shownDescription.end(), '|', '/');
        std::string shownPatterns = patterns;
        std::replace(shownPatterns.begin(), shownPatterns.end(), ';', ' ');
        arguments.push_back("--file-filter=" + shownDescription + " | " + shownPatterns);
    }
    return arguments;
}
} // namespace wl

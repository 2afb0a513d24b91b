#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wl
{
// What a file or folder dialog asks of zenity.
struct ZenityRequest
{
    std::string title;
    // The proposed file, or a folder ending in "/" to open the dialog there.
    std::string fileName;
    bool save = false;
    bool confirmOverwrite = false;
    bool directory = false;
    // {description, patterns separated by ";"} in order.
    std::vector<std::pair<std::string, std::string>> filters;
};

// The argument vector of zenity's file selection, made from the data alone:
// every value is one argument, nothing is expanded by a shell. A filter's
// ";" separators become spaces and a "|" in its description becomes "/", as
// zenity splits the description from the patterns at "|".
std::vector<std::string> ZenityArguments(const ZenityRequest& request);
} // namespace wl

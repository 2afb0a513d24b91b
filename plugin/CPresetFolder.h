#pragma once

#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
// A node of a presets folder tree: its name, its sub-folders in scan order,
// and the list indices of its own presets.
struct CPresetFolder
{
    std::string name;
    std::vector<CPresetFolder> children;
    std::vector<int> presets;
};
} // namespace Orvik::Audio::Plugin

#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Tools::Render
{
constexpr int kSlotCount = 5;

// What one run of the render command does.
struct CRenderOptions
{
    // The module to load; empty: the module built beside the command.
    std::string pluginPath;
    std::string inputPath;
    std::string outputPath;
    // Impulse-response files of slots 1 to 5; empty keeps the slot as it is.
    std::array<std::string, kSlotCount> impulseResponses;
    // Parameters set by name and value text, in the order given.
    std::vector<std::pair<std::string, std::string>> parameters;
    int blockSize = 512;
    // Seconds rendered after the input ends; negative: the tail the plug-in
    // reports once the settings are made.
    double tailSeconds = -1.0;
    // No input given: render the generated demo into this folder.
    std::string demoFolder;
    bool help = false;
    // Print the plug-in's parameters instead of rendering.
    bool list = false;
};

// The options of the command line (without the program name). False with a
// message in error for an unknown option, a missing or malformed value.
bool ParseRenderOptions(const std::vector<std::string>& arguments, CRenderOptions& options,
                        std::string& error);

// The text --help prints.
std::string RenderUsage();
} // namespace Orvik::Tools::Render

#pragma once

#include <cstdint>
#include <vector>

// Replacing writes for the preset files of hosted plug-ins.
namespace Orvik::Audio::PluginHost
{
// Writes the bytes to a new file beside the target and renames it over the
// target; on any failure the temporary file is removed, the previous file
// stays and the answer is false.
bool ReplaceFile(const char* path, const std::vector<std::uint8_t>& bytes);
} // namespace Orvik::Audio::PluginHost

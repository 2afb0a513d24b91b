#pragma once

#include <cstdint>
#include <vector>

// Whole-file reads and replacing writes for the preset files of hosted
// plug-ins.
namespace Orvik::Audio::PluginHost
{
// Reads the whole regular file; false when it cannot be read, is empty or
// holds more than maxSize bytes (then it is not read at all).
bool ReadWholeFile(const char* path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes);
// Writes the bytes to a new file beside the target and renames it over the
// target; on any failure the temporary file is removed, the previous file
// stays and the answer is false.
bool ReplaceFile(const char* path, const std::vector<std::uint8_t>& bytes);
} // namespace Orvik::Audio::PluginHost

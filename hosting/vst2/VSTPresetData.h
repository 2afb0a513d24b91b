#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvik::Audio::VSTHost
{
class CVSTEffectCaller;

// Applies a program or bank file's bytes to the effect. The image is checked
// whole first: a malformed one gives false and nothing reaches the effect.
bool ReadVSTPresetData(CVSTEffectCaller& effect, const std::uint8_t* data, std::size_t size);
// The effect's current program (isProgram) or its whole bank as file bytes;
// false when the effect answers a chunk too large to store.
bool WriteVSTPresetData(CVSTEffectCaller& effect, bool isProgram, std::vector<std::uint8_t>& bytes);
} // namespace Orvik::Audio::VSTHost

#pragma once

#include <cstdint>

namespace Orvik::Audio
{
// Bounds of any audio data built from outside input (files, presets, state
// chunks): a file or a stored form beyond them is refused.
inline constexpr int kMaxAudioChannels = 64;
// Frames per channel; stream lengths and the resampler's counts are 32-bit.
inline constexpr std::int64_t kMaxAudioFrames = (std::int64_t{1} << 31) - 1;
// Floats held by one audio data, all channels together (1 GiB).
inline constexpr std::int64_t kMaxAudioFloats = std::int64_t{1} << 28;
} // namespace Orvik::Audio

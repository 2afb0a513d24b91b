#pragma once

#include <cstdint>

namespace Orvik::Audio
{
// Bounds of any audio data built from outside input (files, presets, state
// chunks): a file or a stored form beyond them is refused, so that every
// value the plug-in can hold can also be stored and read back. An impulse
// response needs far less: 2^25 frames are 11.6 minutes at 48 kHz and
// almost 3 minutes at 192 kHz.
inline constexpr int kMaxAudioChannels = 16;
// Frames per channel.
inline constexpr std::int64_t kMaxAudioFrames = std::int64_t{1} << 25;
// Channels times frames of one audio data, silent channels included
// (128 MiB of floats): a stereo value holds up to 2^24 frames.
inline constexpr std::int64_t kMaxAudioFloats = std::int64_t{1} << 25;
} // namespace Orvik::Audio

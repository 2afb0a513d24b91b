#pragma once

#include <cstdint>

namespace Orvik::Serialization
{
class IReadDataStream;
}

namespace Orvik::Audio::Plugin
{
// Reads of stored values that refuse what the plug-in cannot use; a refused
// or missing value leaves the target unchanged and gives false.

inline constexpr int kMaxChannel = 16;
// Floats of audio data (channels times frames) that one state may hold, all
// its values together: a second bound behind each value's own
// (kMaxAudioFloats), eight values at their limit; the product has five slots.
inline constexpr std::int64_t kMaxStateAudioFloats = std::int64_t{1} << 28;
inline constexpr int kMaxNumber = 127;

// An integer from 0 to max.
bool ReadInRange(const Serialization::IReadDataStream& stream, const char* key, int max, int& value);
// A finite double.
bool ReadFinite(const Serialization::IReadDataStream& stream, const char* key, double& value);
} // namespace Orvik::Audio::Plugin

#pragma once

#include "dsp/CAudioData.h"

#include <cstdint>

namespace Orvik::Tools::Presets
{
// How a factory impulse response sounds: its file name as the slot shows
// it, its length, the seed of its noise and the time each of three bands
// (below 400 Hz, 400 Hz to 4 kHz, above) takes to fall by 60 dB.
struct CImpulseResponseSpec
{
    const char* fileName;
    double seconds;
    std::uint64_t seed;
    double lowDecay;
    double midDecay;
    double highDecay;
};

constexpr double kImpulseResponseRate = 48000.0;
constexpr double kMaxImpulseResponseSeconds = 2.5;

// Stereo noise at 48 kHz, each channel from its own seed, split into the
// three bands, each band under its own exponential decay, with a short fade
// at the end. The same spec gives the same samples on every run.
Audio::CAudioData MakeImpulseResponse(const CImpulseResponseSpec& spec);
} // namespace Orvik::Tools::Presets

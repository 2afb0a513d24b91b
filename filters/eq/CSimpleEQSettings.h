#pragma once

namespace Orvik::Audio::DSP::Filters
{
// How a simple equalizer is built.
struct CSimpleEQSettings
{
    int channels = 2;
    // Peak bands between the shelves.
    int bands = 3;
};
} // namespace Orvik::Audio::DSP::Filters

#pragma once

namespace Orvik::Audio::DSP::Filters
{
// How a comb filter is built.
struct CCombFilterSettings
{
    // Input and output channels.
    int channels = 2;
};
} // namespace Orvik::Audio::DSP::Filters

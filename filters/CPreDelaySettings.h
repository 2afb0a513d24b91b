#pragma once

namespace Orvik::Audio::DSP::Filters
{
// How a pre-delay filter is built.
struct CPreDelaySettings
{
    // Input and output channels.
    int channels = 2;
    // The longest delay, in milliseconds.
    double maxDelay = 500.0;
};
} // namespace Orvik::Audio::DSP::Filters

#pragma once

#include "foundation/core/CCharString.h"

namespace Orvik::Audio::DSP::Filters
{
// How a gain filter is built.
struct CGainSettings
{
    // Input and output channels.
    int channels = 1;
    // Range of the "Gain" parameter in dB.
    double minimum = -60.0;
    double maximum = 60.0;
    // printf format of the parameter's value text.
    Core::CCharString format = "%+.2f";
};
} // namespace Orvik::Audio::DSP::Filters

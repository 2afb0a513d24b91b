#pragma once

namespace Orvik::Audio::DSP::Algorithm
{
// One channel's second-order section state: the last two inputs and outputs.
struct BiquadState
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};
} // namespace Orvik::Audio::DSP::Algorithm

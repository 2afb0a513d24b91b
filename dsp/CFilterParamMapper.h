#pragma once

namespace Orvik::Audio::DSP
{
// How an aggregate drives one member parameter: scale * (aggregate parameter
// paramIndex) + offset, or the constant offset when paramIndex is -1.
struct CFilterParamMapper
{
    int paramIndex = -1;
    double scale = 1.0;
    double offset = 0.0;
};
} // namespace Orvik::Audio::DSP

#pragma once

#include "dsp/CDynamicParamsValues.h"

namespace Orvik::Audio::DSP
{
class IFilter;

// The rise and fall limits of the filter's input parameters in value units
// per sample, one entry each, 0 meaning no limit: a parameter whose metadata
// holds "max_slope" (units per second) gets it divided by the sample rate as
// both limits; "min_slope" (a negative rate) then sets the fall limit to its
// magnitude divided by the rate. Allocates: for set-up only.
void FillSlopeLimits(const IFilter& filter, double sampleRate, CDynamicParamsValues& riseLimits,
                     CDynamicParamsValues& fallLimits);
} // namespace Orvik::Audio::DSP

#pragma once

#include "dsp/CBaseCoreDSPFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// "Frequency" (10 to 22000 Hz, default 500) and "Gain" (-40 to 40 dB,
// default 0): the parameters of both shelf filters. Built once, shared.
const CParamInfos& ShelfParams();
} // namespace Orvik::Audio::DSP::Filters

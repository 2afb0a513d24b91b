#pragma once

#include "dsp/CBaseCoreDSPFilter.h"

namespace Orvik::Audio::DSP::Filters
{
// The curves of the Butterworth filters: "Frequency Response (Gain)" (linear,
// no unit) and "Frequency Response (Gain dB)". Built once, shared.
const CCurveInfos& ButterworthResponseCurves();
// The same two curves followed by "Frequency Response (Phase)" in turns: the
// curves of the shelf and peak filters. Built once, shared.
const CCurveInfos& BiquadResponseCurves();
} // namespace Orvik::Audio::DSP::Filters

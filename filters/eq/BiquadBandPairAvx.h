#pragma once

#include "filters/eq/BiquadFiltersCascadeProc.h"
#include "filters/eq/BiquadState.h"

namespace Orvik::Audio::DSP::Algorithm
{
// The most samples RunBiquadBandPairAvx takes at once, and how many samples
// its second band runs behind the first.
inline constexpr int kBandPairRun = 64;
inline constexpr int kBandPairLag = 8;

// Two bands, one after the other, over two channels in place, in the four
// lanes of one AVX vector: the second band runs kBandPairLag samples behind the first,
// so the two recursions advance side by side (count <= kBandPairRun). The first band's output reaches
// the second rounded to the float a stream holds (subnormals flushed to +0),
// as when each band runs on its own over float streams; with roundInput the
// first band's input is rounded that way too. The results equal, to the bit,
// the two bands run one after the other by RunBiquadChannels. firstStates
// and secondStates hold each band's two channel states. Only for processors
// with AVX.
void RunBiquadBandPairAvx(const BiquadSection<double>& firstBand, const BiquadSection<double>& secondBand,
                          BiquadState* firstStates, BiquadState* secondStates, double* channel0,
                          double* channel1, int count, bool roundInput);
} // namespace Orvik::Audio::DSP::Algorithm

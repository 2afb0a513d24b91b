#pragma once

#include "filters/eq/BiquadFiltersCascadeProc.h"
#include "filters/eq/BiquadState.h"

namespace Orvik::Audio::DSP::Algorithm
{
// The most samples and sections RunBiquadSectionsAvx512 takes at once, the
// sections one vector holds, and how many samples each section runs behind
// the one before it.
inline constexpr int kSectionsRun = 64;
inline constexpr int kMaxVectorSections = 8;
inline constexpr int kVectorSections = 4;
inline constexpr int kSectionLag = 8;

// count (at most kSectionsRun) samples of two channels through sectionCount
// (1 to kMaxVectorSections) sections one after the other, in place, in one
// pass: four sections on both channels in the eight lanes of each AVX-512
// vector, two vectors stepping side by side for more than four sections,
// section j kSectionLag samples behind section j - 1, so that all the
// recursions advance together. Each section's output reaches the next
// rounded to the float a stream holds (subnormals flushed to +0), as when
// each runs on its own over float streams; with roundInput the first
// section's input is rounded that way too. states[j] holds section j's two
// channel states. The results equal, to the bit, the sections run one after
// the other by RunBiquadChannels; the flush of each output lies off the
// recursion's path where no output of the pass needs it. Where a section
// whose bit is set in finiteInputs hears a value beyond the float range or
// NaN, the samples and states stay untouched and the result is false.
// Only for processors with AVX-512F.
bool RunBiquadSectionsAvx512(const BiquadSection<double>* sections, BiquadState (*states)[2],
                             int sectionCount, unsigned finiteInputs, double* channel0, double* channel1,
                             int count, bool roundInput);
} // namespace Orvik::Audio::DSP::Algorithm

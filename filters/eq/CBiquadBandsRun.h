#pragma once

#include "filters/eq/CBiquadFilter.h"

#include "dsp/IAudioStream.h"

#include "foundation/containers/IVector.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// Consecutive settled bands of a chain gathered for one pass over a block:
// each band's section and the states of its channels, in chain order. The
// pass converts a chunk of every channel to double once, runs it through
// every band in turn and converts it back once; between two bands it rounds
// to float and flushes subnormals as a band's float output does, so it gives
// what running each band on its own over the streams gives, to the bit. Two
// channels go through two bands at a time where the processor has AVX.
// Reserve sizes the lists; adding up to that many bands and processing up to
// that many channels allocate nothing.
class CBiquadBandsRun
{
public:
    void Reserve(int bands, int channels);
    int GetChannelCapacity() const { return m_channels; }
    void Add(const Algorithm::BiquadSection<double>& section, CBiquadFilter::State* states);
    // Runs the first channels streams (with samples, at most the capacity)
    // in place through the bands added, then forgets the bands.
    void Process(Containers::IVector<IAudioStream>& streams, int channels, int samples);

    static constexpr int kChunkSamples = 64;

private:
    struct Band
    {
        Algorithm::BiquadSection<double> section;
        CBiquadFilter::State* states = nullptr;
    };

    std::vector<Band> m_bands;
    // kChunkSamples samples of each channel, one channel after another.
    std::vector<double> m_chunk;
    int m_channels = 0;
};
} // namespace Orvik::Audio::DSP::Filters

#pragma once

#include "filters/eq/ButterworthFilterProc.h"
#include "filters/eq/CBiquadFilter.h"

#include "dsp/IAudioStream.h"

#include "foundation/containers/IVector.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// Consecutive settled bands and cuts of a chain gathered for one pass over a
// block: each band's section and the states of its channels, or a cut's
// cascade with its states, in chain order. The
// pass converts a chunk of every channel to double once, runs it through
// every band and cut in turn and converts it back once; between two of them
// it rounds to float and flushes subnormals as a filter's float output does,
// so it gives what running each on its own over the streams gives, to the
// bit. Two channels go through up to eight consecutive bands and cuts of one
// section in one pass where the processor has AVX-512, and through two
// consecutive bands at a time where it has AVX. Reserve sizes the lists;
// adding up to that many bands and cuts and processing up to that many
// channels allocate nothing.
class CBiquadBandsRun
{
public:
    void Reserve(int bands, int channels);
    int GetChannelCapacity() const { return m_channels; }
    void Add(const Algorithm::BiquadSection<double>& section, CBiquadFilter::State* states);
    // A cut, whose cascade runs as its ProcessChannels runs it.
    void AddCut(Algorithm::ButterworthFilterProc<double>& cut);
    bool IsEmpty() const { return m_bands.empty(); }
    // Runs the first channels inputs (with samples, at most the capacity)
    // through the bands and cuts added into the first channels outputs
    // (which may be the inputs), then forgets them.
    void Process(const Containers::IConstVector<IAudioStream>& inputs,
                 Containers::IVector<IAudioStream>& outputs, int channels, int samples);

    static constexpr int kChunkSamples = 64;

private:
    struct Band
    {
        Algorithm::BiquadSection<double> section;
        CBiquadFilter::State* states = nullptr;
        // Set for a cut, whose states are its own; the section is the cut's
        // one section where IsOneFullSection.
        Algorithm::ButterworthFilterProc<double>* cut = nullptr;
    };

    // Whether entry b and the one after it run as a pair of bands on the
    // chunk of two channels: two bands, or a cut of one full section (whose
    // input, the chunk, holds no value that is not finite) and a band.
    bool RunsAsBandPair(std::size_t b, const double* chunk, int count) const;
    void RunBandPair(std::size_t b, double* chunk, int count);
    // Whether the band or cut runs in the lanes of a group: a band, or a cut
    // of one full section (whose input must then be finite).
    static bool RunsInLanes(const Band& band);
    // Runs entries [b, e) of the chain (at most kMaxVectorSections) on the
    // chunk of two channels in one pass; false, with the chunk and states
    // untouched, where a cut among them heard a value that is not finite.
    bool RunGroup(std::size_t b, std::size_t e, double* chunk, int count);
    // Runs entry b on its own on the chunk of the channels.
    void RunAlone(std::size_t b, double* chunk, int channels, int count);

    std::vector<Band> m_bands;
    // kChunkSamples samples of each channel, one channel after another.
    std::vector<double> m_chunk;
    int m_channels = 0;
};
} // namespace Orvik::Audio::DSP::Filters

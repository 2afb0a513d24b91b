/*
 * Runs a list of second-order sections, gathered beforehand by Add and AddCut, over a block of
 * audio. Process cuts the block into chunks, widens each channel into m_chunk, takes the chunk
 * through the entries in chain order, narrows it into the outputs and finally empties the list.
 * For each stretch of entries it picks a route that the processor, the channel count and the
 * samples allow: RunGroup, RunBandPair or RunAlone. The filter states are written back after each
 * route, so one chunk may take another route than the chunk before it. Reserve must have sized
 * m_chunk for the channels before Process runs.
 */
#include "filters/eq/CBiquadBandsRun.h"

#include "filters/eq/BiquadBandPairAvx.h"
#include "filters/eq/BiquadLanes.h"
#include "filters/eq/BiquadSectionsAvx512.h"

#include "dsp/FlushDenormal.h"

#include <emmintrin.h>

#include <algorithm>
#include <limits>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
// The processor's vector extensions, checked here, in code built for the
// baseline, so that the checks themselves run on any processor.
bool HasAvx()
{
    // The static keeps the answer, so the processor is queried on the first call and not again for
    // each chunk.
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

bool HasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}

// Stream samples as doubles, or doubles as the floats a stream holds
// (subnormals flushed to +0), four at a time where the stream is contiguous.
void Widen(const float* samples, int increment, double* channel, int count)
{
    int k = 0;
    if (increment == 1)
    {
        for (; k + 4 <= count; k += 4)
        {
            const __m128 four = _mm_loadu_ps(samples + k);
            _mm_storeu_pd(channel + k, _mm_cvtps_pd(four));
            // The conversion reads only the low two floats of its operand, so the upper two are
            // moved down first.
            _mm_storeu_pd(channel + k + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
        }
    }
    // Takes the last count % 4 samples of a contiguous stream, or the whole run of a stream with
    // another increment.
    for (; k < count; ++k)
    {
        channel[k] = samples[static_cast<std::ptrdiff_t>(k) * increment];
    }
}

void Narrow(const double* channel, float* samples, int increment, int count)
{
    int k = 0;
    if (increment == 1)
    {
        const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
        const __m128 zero = _mm_setzero_ps();
        for (; k + 4 <= count; k += 4)
        {
            const __m128 four = _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(channel + k)),
                                              _mm_cvtpd_ps(_mm_loadu_pd(channel + k + 2)));
            // A float whose exponent bits are all zero is a zero or a subnormal: its compare gives
            // an empty mask and the sample becomes +0, as 1e-40 and -0 both do. Infinity and NaN
            // have exponent bits set and pass through unchanged.
            _mm_storeu_ps(samples + k, _mm_and_ps(four, _mm_cmpneq_ps(_mm_and_ps(four, exponent), zero)));
        }
    }
    for (; k < count; ++k)
    {
        samples[static_cast<std::ptrdiff_t>(k) * increment] = FlushDenormal(static_cast<float>(channel[k]));
    }
}

} // namespace

// The vector routines get a whole chunk in one call, so a chunk may not be longer than the run
// either of them accepts.
static_assert(CBiquadBandsRun::kChunkSamples <= Algorithm::kBandPairRun);
static_assert(CBiquadBandsRun::kChunkSamples <= Algorithm::kSectionsRun);

// Negative arguments count as zero. The chunk buffer holds kChunkSamples doubles per channel: two
// channels take 128, with channel 1 starting at index 64.
void CBiquadBandsRun::Reserve(int bands, int channels)
{
    m_bands.reserve(static_cast<std::size_t>(std::max(bands, 0)));
    m_channels = std::max(channels, 0);
    m_chunk.assign(static_cast<std::size_t>(m_channels) * kChunkSamples, 0.0);
}

// The section is copied but the states are only pointed to, so they must stay in place until
// Process has run, with one state for each channel it is given.
void CBiquadBandsRun::Add(const Algorithm::BiquadSection<double>& section, CBiquadFilter::State* states)
{
    m_bands.push_back({section, states});
}

// The section is a snapshot used by the pair and group routes, while RunAlone reads the cut's own
// sections. The cut must therefore keep its coefficients and its storage between this call and
// Process. For a cut that is not one full section the entry holds a default section that no route
// runs.
void CBiquadBandsRun::AddCut(Algorithm::ButterworthFilterProc<double>& cut)
{
    m_bands.push_back(
        {cut.IsOneFullSection() ? cut.sections.front() : Algorithm::BiquadSection<double>(), nullptr, &cut});
}

bool CBiquadBandsRun::RunsAsBandPair(std::size_t b, const double* chunk, int count) const
{
    // The second of a pair must be a plain band: its input appears only inside the pass, where
    // this scan of the chunk could not check it.
    if (b + 1 >= m_bands.size() || m_bands[b + 1].cut != nullptr)
    {
        return false;
    }
    const Algorithm::ButterworthFilterProc<double>* cut = m_bands[b].cut;
    if (cut == nullptr)
    {
        return true;
    }
    if (!cut->IsOneFullSection())
    {
        return false;
    }
    // Values beyond the float range become infinite in the rounding to the
    // stream's floats, NaN fails every comparison.
    const __m128d limit = _mm_set1_pd(std::numeric_limits<float>::max());
    // Clears the sign bit, so that one comparison against the limit covers both signs.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    __m128d finite = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (int c = 0; c < 2; ++c)
    {
        const double* x = chunk + c * kChunkSamples;
        int k = 0;
        for (; k + 2 <= count; k += 2)
        {
            finite = _mm_and_pd(finite, _mm_cmple_pd(_mm_and_pd(_mm_loadu_pd(x + k), magnitude), limit));
        }
        if (k < count)
        {
            // An odd count leaves one sample. Its load zeroes the upper lane, which then passes
            // the test and leaves the verdict to the sample itself.
            finite = _mm_and_pd(finite, _mm_cmple_pd(_mm_and_pd(_mm_load_sd(x + k), magnitude), limit));
        }
    }
    // Both lanes must have kept their mask through every sample; one NaN or one value beyond the
    // limit clears its lane for good, and the cut then runs alone.
    return _mm_movemask_pd(finite) == 3;
}

void CBiquadBandsRun::RunBandPair(std::size_t b, double* chunk, int count)
{
    const Band& first = m_bands[b];
    const Band& second = m_bands[b + 1];
    if (first.cut == nullptr)
    {
        Algorithm::RunBiquadBandPairAvx(first.section, second.section, first.states, second.states, chunk,
                                        chunk + kChunkSamples, count, b > 0);
        return;
    }
    // The cut's section states, side by side for the pair.
    Algorithm::BiquadState states[2];
    for (int c = 0; c < 2; ++c)
    {
        const auto& state = first.cut->GetSectionState(c, 0);
        states[c] = {state.x1, state.x2, state.y1, state.y2};
    }
    Algorithm::RunBiquadBandPairAvx(first.section, second.section, states, second.states, chunk,
                                    chunk + kChunkSamples, count, b > 0);
    // Without this copy back the cut would start the next chunk from the history it had before
    // this one.
    for (int c = 0; c < 2; ++c)
    {
        auto& state = first.cut->GetSectionState(c, 0);
        state = {states[c].x1, states[c].x2, states[c].y1, states[c].y2};
    }
}

bool CBiquadBandsRun::RunsInLanes(const Band& band)
{
    return band.cut == nullptr || band.cut->IsOneFullSection();
}

// Works on local copies of the states and stores them only after the pass succeeds. When the pass
// is refused the copies are dropped, so the caller can run the same entries one by one from the
// same chunk.
bool CBiquadBandsRun::RunGroup(std::size_t b, std::size_t e, double* chunk, int count)
{
    const int n = static_cast<int>(e - b);
    Algorithm::BiquadSection<double> sections[Algorithm::kMaxVectorSections];
    Algorithm::BiquadState states[Algorithm::kMaxVectorSections][2];
    // A cut gives what its section gives only where its input is finite.
    unsigned finiteInputs = 0;
    for (int i = 0; i < n; ++i)
    {
        const Band& band = m_bands[b + static_cast<std::size_t>(i)];
        sections[i] = band.section;
        for (int c = 0; c < 2; ++c)
        {
            if (band.cut == nullptr)
            {
                states[i][c] = band.states[c];
            }
            else
            {
                const auto& state = band.cut->GetSectionState(c, 0);
                states[i][c] = {state.x1, state.x2, state.y1, state.y2};
            }
        }
        // Bit i stands for entry b + i: a band, a cut and a band give binary 010, so only the
        // input of the middle one is checked.
        finiteInputs |= band.cut != nullptr ? 1u << i : 0u;
    }
    if (!Algorithm::RunBiquadSectionsAvx512(sections, states, n, finiteInputs, chunk, chunk + kChunkSamples,
                                            count, b > 0))
    {
        return false;
    }
    for (int i = 0; i < n; ++i)
    {
        const Band& band = m_bands[b + static_cast<std::size_t>(i)];
        for (int c = 0; c < 2; ++c)
        {
            if (band.cut == nullptr)
            {
                band.states[c] = states[i][c];
            }
            else
            {
                auto& state = band.cut->GetSectionState(c, 0);
                state = {states[i][c].x1, states[i][c].x2, states[i][c].y1, states[i][c].y2};
            }
        }
    }
    return true;
}

void CBiquadBandsRun::RunAlone(std::size_t b, double* chunk, int channels, int count)
{
    // Everything after the first hears its predecessor's output as the
    // float stream between them would hold it.
    const bool round = b > 0;
    const Band& band = m_bands[b];
    if (band.cut != nullptr)
    {
        if (round)
        {
            // A cut filters as many channels as it holds itself and ignores the channels argument,
            // so m_chunk must have room for that many.
            band.cut->ProcessChannels<true>(chunk, kChunkSamples, count);
        }
        else
        {
            band.cut->ProcessChannels(chunk, kChunkSamples, count);
        }
        return;
    }
    CBiquadFilter::State* states = band.states;
    const auto stateAt = [states](int c) -> CBiquadFilter::State& { return states[c]; };
    if (round)
    {
        Algorithm::RunBiquadChannels<false, true>(band.section, channels, stateAt, chunk, kChunkSamples,
                                                  count);
    }
    else
    {
        Algorithm::RunBiquadChannels<false>(band.section, channels, stateAt, chunk, kChunkSamples, count);
    }
}

void CBiquadBandsRun::Process(const Containers::IConstVector<IAudioStream>& inputs,
                              Containers::IVector<IAudioStream>& outputs, int channels, int samples)
{
    // With no entries the outputs are left untouched; nothing is copied from the inputs.
    if (m_bands.empty())
    {
        return;
    }
    double* chunk = m_chunk.data();
    // A block of 150 samples goes as chunks of 64, 64 and 22. Each chunk is read from the inputs
    // before its outputs are written, which is what lets the outputs be the inputs.
    for (int start = 0; start < samples; start += kChunkSamples)
    {
        const int count = std::min(kChunkSamples, samples - start);
        for (int c = 0; c < channels; ++c)
        {
            const IAudioStream& stream = *inputs.GetAt(c);
            Widen(stream.GetConstSamples() + static_cast<std::ptrdiff_t>(start) * stream.GetIncrement(),
                  stream.GetIncrement(), chunk + c * kChunkSamples, count);
        }
        // Two channels go through runs of up to kMaxVectorSections
        // consecutive bands and cuts of one section in one pass each where the
        // processor has AVX-512 (a run whose cut heard a value that is not
        // finite goes one entry at a time), and through consecutive bands two
        // at a time where it has AVX.
        const bool groups = channels == 2 && HasAvx512();
        const bool pairs = channels == 2 && HasAvx();
        for (std::size_t b = 0; b < m_bands.size();)
        {
            if (groups)
            {
                // e ends one past the last entry of the group. Thirteen bands go as eight, then
                // four, then one: the five left after the first group are cut to four below, and
                // the last finds no partner.
                std::size_t e = b;
                while (e < m_bands.size() &&
                       e - b < static_cast<std::size_t>(Algorithm::kMaxVectorSections) &&
                       RunsInLanes(m_bands[e]))
                {
                    ++e;
                }
                // Five go as four in one vector and one on its own: a second
                // vector for one section costs more than the section alone.
                if (e - b == Algorithm::kVectorSections + 1)
                {
                    e = b + Algorithm::kVectorSections;
                }
                if (e - b >= 2 && RunGroup(b, e, chunk, count))
                {
                    b = e;
                    continue;
                }
                // Reached by a single entry, by a group that was refused, and by an entry that
                // cannot run in lanes. In the last case e equals b, and b + 1 makes sure that the
                // loop still moves on.
                for (const std::size_t end = std::max(e, b + 1); b < end; ++b)
                {
                    RunAlone(b, chunk, channels, count);
                }
                continue;
            }
            // The pair is tested anew for each chunk, since the answer for a cut depends on the
            // samples it is about to hear.
            if (pairs && RunsAsBandPair(b, chunk, count))
            {
                RunBandPair(b, chunk, count);
                b += 2;
                continue;
            }
            RunAlone(b, chunk, channels, count);
            ++b;
        }
        for (int c = 0; c < channels; ++c)
        {
            IAudioStream& stream = *outputs.GetAt(c);
            Narrow(chunk + c * kChunkSamples,
                   stream.GetSamples() + static_cast<std::ptrdiff_t>(start) * stream.GetIncrement(),
                   stream.GetIncrement(), count);
        }
    }
    // Clearing keeps the reserved capacity, so the entries of the next block need no allocation,
    // and drops the pointers to states and cuts.
    m_bands.clear();
}
} // namespace Orvik::Audio::DSP::Filters

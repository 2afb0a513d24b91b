#include "filters/eq/CBiquadBandsRun.h"

#include "filters/eq/BiquadBandPairAvx.h"
#include "filters/eq/BiquadLanes.h"

#include "dsp/FlushDenormal.h"

#include <emmintrin.h>

#include <algorithm>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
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
            _mm_storeu_pd(channel + k + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
        }
    }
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
            _mm_storeu_ps(samples + k, _mm_and_ps(four, _mm_cmpneq_ps(_mm_and_ps(four, exponent), zero)));
        }
    }
    for (; k < count; ++k)
    {
        samples[static_cast<std::ptrdiff_t>(k) * increment] = FlushDenormal(static_cast<float>(channel[k]));
    }
}

} // namespace

static_assert(CBiquadBandsRun::kChunkSamples <= Algorithm::kBandPairRun);

void CBiquadBandsRun::Reserve(int bands, int channels)
{
    m_bands.reserve(static_cast<std::size_t>(std::max(bands, 0)));
    m_channels = std::max(channels, 0);
    m_chunk.assign(static_cast<std::size_t>(m_channels) * kChunkSamples, 0.0);
}

void CBiquadBandsRun::Add(const Algorithm::BiquadSection<double>& section, CBiquadFilter::State* states)
{
    m_bands.push_back({section, states});
}

void CBiquadBandsRun::Process(Containers::IVector<IAudioStream>& streams, int channels, int samples)
{
    if (m_bands.empty())
    {
        return;
    }
    double* chunk = m_chunk.data();
    for (int start = 0; start < samples; start += kChunkSamples)
    {
        const int count = std::min(kChunkSamples, samples - start);
        for (int c = 0; c < channels; ++c)
        {
            IAudioStream& stream = *streams.GetAt(c);
            Widen(stream.GetSamples() + static_cast<std::ptrdiff_t>(start) * stream.GetIncrement(),
                  stream.GetIncrement(), chunk + c * kChunkSamples, count);
        }
        std::size_t b = 0;
        // Two channels go through the bands two at a time where the
        // processor has AVX.
        if (channels == 2 && Algorithm::HasBiquadBandPairAvx())
        {
            for (; b + 2 <= m_bands.size(); b += 2)
            {
                Algorithm::RunBiquadBandPairAvx(m_bands[b].section, m_bands[b + 1].section, m_bands[b].states,
                                                m_bands[b + 1].states, chunk, chunk + kChunkSamples, count,
                                                b > 0);
            }
        }
        for (; b < m_bands.size(); ++b)
        {
            CBiquadFilter::State* states = m_bands[b].states;
            const auto stateAt = [states](int c) -> CBiquadFilter::State& { return states[c]; };
            // Every band after the first hears its predecessor's output as
            // the float stream between them would hold it.
            if (b == 0)
            {
                Algorithm::RunBiquadChannels<false>(m_bands[b].section, channels, stateAt, chunk,
                                                    kChunkSamples, count);
            }
            else
            {
                Algorithm::RunBiquadChannels<false, true>(m_bands[b].section, channels, stateAt, chunk,
                                                          kChunkSamples, count);
            }
        }
        for (int c = 0; c < channels; ++c)
        {
            IAudioStream& stream = *streams.GetAt(c);
            Narrow(chunk + c * kChunkSamples,
                   stream.GetSamples() + static_cast<std::ptrdiff_t>(start) * stream.GetIncrement(),
                   stream.GetIncrement(), count);
        }
    }
    m_bands.clear();
}
} // namespace Orvik::Audio::DSP::Filters

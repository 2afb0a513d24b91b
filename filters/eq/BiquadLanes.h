#pragma once

#include "filters/FlushTinyDouble.h"
#include "filters/eq/BiquadFiltersCascadeProc.h"

#include "dsp/FlushDenormal.h"

#include <emmintrin.h>

#include <algorithm>

namespace Orvik::Audio::DSP::Algorithm
{
// Running one second-order section over count samples of one or two
// channels, the state of each channel held in registers for the whole run.
// With Mixed, the section hears mix * x and the result is (1 - mix) * x + y,
// the fading section of a fractional order. The arithmetic is the one of a
// sample at a time, in the same order, so the results are the same to the
// bit. The previous output's term is added last, so that each sample waits
// on the one before for a product and a sum only. With RoundInput, each input
// is first rounded to the float a stream would hold (FlushDenormal of the
// float), as when the samples come from a band that wrote a float stream;
// the rounding lies off the recursion's path.

// FlushDenormal(float(x)) widened back: the value a float stream holds.
inline double RoundToStreamSample(double x)
{
    return FlushDenormal(static_cast<float>(x));
}

// RoundToStreamSample on both lanes.
inline __m128d RoundToStreamSamples(__m128d x)
{
    const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    const __m128 rounded = _mm_cvtpd_ps(x);
    return _mm_cvtps_pd(_mm_and_ps(rounded, _mm_cmpneq_ps(_mm_and_ps(rounded, exponent), _mm_setzero_ps())));
}

// One channel, in place.
template <bool Mixed, bool RoundInput = false, class State>
void RunBiquadLane(const BiquadSection<double>& section, State& state, double* samples, int count, double mix)
{
    const BiquadSection<double> c = section;
    const double dry = 1.0 - mix;
    double x1 = state.x1;
    double x2 = state.x2;
    double y1 = state.y1;
    double y2 = state.y2;
    for (int k = 0; k < count; ++k)
    {
        const double x = RoundInput ? RoundToStreamSample(samples[k]) : samples[k];
        const double u = Mixed ? mix * x : x;
        const double y = Filters::FlushTinyDouble(c.b0 * u + c.b1 * x1 + c.b2 * x2 + c.a2 * y2 + c.a1 * y1);
        x2 = x1;
        y2 = y1;
        x1 = u;
        y1 = y;
        samples[k] = Mixed ? dry * x + y : y;
    }
    state.x1 = x1;
    state.x2 = x2;
    state.y1 = y1;
    state.y2 = y2;
}

// A section's coefficients and mix in both lanes of a vector.
struct BiquadLaneCoefficients
{
    BiquadLaneCoefficients(const BiquadSection<double>& section, double mix)
        : b0(_mm_set1_pd(section.b0)), b1(_mm_set1_pd(section.b1)), b2(_mm_set1_pd(section.b2)),
          a1(_mm_set1_pd(section.a1)), a2(_mm_set1_pd(section.a2)), wet(_mm_set1_pd(mix)),
          dry(_mm_set1_pd(1.0 - mix))
    {
    }
    __m128d b0, b1, b2, a1, a2, wet, dry;
};

// Two channels' section states as the two lanes of four vectors, the first
// channel in the low lane.
struct BiquadLaneStates
{
    template <class State>
    BiquadLaneStates(const State& first, const State& second)
        : x1(_mm_set_pd(second.x1, first.x1)), x2(_mm_set_pd(second.x2, first.x2)),
          y1(_mm_set_pd(second.y1, first.y1)), y2(_mm_set_pd(second.y2, first.y2))
    {
    }
    // One sample on: u the input the section heard, y its output.
    void Shift(__m128d u, __m128d y)
    {
        x2 = x1;
        y2 = y1;
        x1 = u;
        y1 = y;
    }
    template <class State>
    void StoreInto(State& first, State& second) const
    {
        first.x1 = _mm_cvtsd_f64(x1);
        first.x2 = _mm_cvtsd_f64(x2);
        first.y1 = _mm_cvtsd_f64(y1);
        first.y2 = _mm_cvtsd_f64(y2);
        second.x1 = _mm_cvtsd_f64(_mm_unpackhi_pd(x1, x1));
        second.x2 = _mm_cvtsd_f64(_mm_unpackhi_pd(x2, x2));
        second.y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y1, y1));
        second.y2 = _mm_cvtsd_f64(_mm_unpackhi_pd(y2, y2));
    }
    __m128d x1, x2, y1, y2;
};

// Two channels, in place, as the two lanes of one vector, every output
// flushed as FlushTinyDouble does it.
template <bool Mixed, bool RoundInput = false, class State>
void RunBiquadLanePairFlushing(const BiquadSection<double>& section, State& first, State& second,
                               double* firstSamples, double* secondSamples, int count, double mix)
{
    const BiquadLaneCoefficients c(section, mix);
    // FlushTinyDouble on both lanes: the exponent field masked out is +0
    // exactly when it is 0 or 1.
    const __m128d exponent = _mm_castsi128_pd(_mm_set1_epi64x(0x7FE0000000000000ll));
    const __m128d zero = _mm_setzero_pd();
    BiquadLaneStates lanes(first, second);
    // a1 * y1, computed from the unflushed sum while the flush test runs
    // beside it, then masked by that test: one step shorter on the path from
    // one sample to the next. Where the output is flushed, the term is +0
    // instead of a1 * +0, which may be -0; that changes only a sum of zeros,
    // whose output is flushed to +0 all the same.
    __m128d a1y1 = _mm_mul_pd(c.a1, lanes.y1);
    for (int k = 0; k < count; ++k)
    {
        const __m128d x = RoundInput ? RoundToStreamSamples(_mm_set_pd(secondSamples[k], firstSamples[k]))
                                     : _mm_set_pd(secondSamples[k], firstSamples[k]);
        const __m128d u = Mixed ? _mm_mul_pd(c.wet, x) : x;
        __m128d sum = _mm_add_pd(_mm_mul_pd(c.b0, u), _mm_mul_pd(c.b1, lanes.x1));
        sum = _mm_add_pd(sum, _mm_mul_pd(c.b2, lanes.x2));
        sum = _mm_add_pd(sum, _mm_mul_pd(c.a2, lanes.y2));
        sum = _mm_add_pd(sum, a1y1);
        const __m128d kept = _mm_cmpneq_pd(_mm_and_pd(sum, exponent), zero);
        const __m128d y = _mm_and_pd(sum, kept);
        a1y1 = _mm_and_pd(kept, _mm_mul_pd(c.a1, sum));
        lanes.Shift(u, y);
        const __m128d out = Mixed ? _mm_add_pd(_mm_mul_pd(c.dry, x), y) : y;
        _mm_storel_pd(firstSamples + k, out);
        _mm_storeh_pd(secondSamples + k, out);
    }
    lanes.StoreInto(first, second);
}

// The longest run TryBiquadLanePairUnflushed takes.
inline constexpr int kUnflushedRun = 64;

// RunBiquadLanePairFlushing for count <= kUnflushedRun samples without the
// flush on the path from one sample to the next: where no output of the run
// is in the flushed range (the usual case), the flush changes nothing, so the
// results are the same to the bit; the check runs beside the recursion. The
// outputs go to a local buffer first: when some output would have been
// flushed, samples and states stay untouched and the result is false.
template <bool Mixed, bool RoundInput = false, class State>
bool TryBiquadLanePairUnflushed(const BiquadSection<double>& section, State& first, State& second,
                                double* firstSamples, double* secondSamples, int count, double mix)
{
    const BiquadLaneCoefficients c(section, mix);
    const __m128d exponent = _mm_castsi128_pd(_mm_set1_epi64x(0x7FE0000000000000ll));
    const __m128d zero = _mm_setzero_pd();
    BiquadLaneStates lanes(first, second);
    __m128d a1y1 = _mm_mul_pd(c.a1, lanes.y1);
    __m128d flushed = zero;
    alignas(16) double outputs[2 * kUnflushedRun];
    for (int k = 0; k < count; ++k)
    {
        const __m128d x = RoundInput ? RoundToStreamSamples(_mm_set_pd(secondSamples[k], firstSamples[k]))
                                     : _mm_set_pd(secondSamples[k], firstSamples[k]);
        const __m128d u = Mixed ? _mm_mul_pd(c.wet, x) : x;
        __m128d sum = _mm_add_pd(_mm_mul_pd(c.b0, u), _mm_mul_pd(c.b1, lanes.x1));
        sum = _mm_add_pd(sum, _mm_mul_pd(c.b2, lanes.x2));
        sum = _mm_add_pd(sum, _mm_mul_pd(c.a2, lanes.y2));
        sum = _mm_add_pd(sum, a1y1);
        flushed = _mm_or_pd(flushed, _mm_cmpeq_pd(_mm_and_pd(sum, exponent), zero));
        a1y1 = _mm_mul_pd(c.a1, sum);
        lanes.Shift(u, sum);
        _mm_store_pd(outputs + 2 * k, Mixed ? _mm_add_pd(_mm_mul_pd(c.dry, x), sum) : sum);
    }
    if (_mm_movemask_pd(flushed) != 0)
    {
        return false;
    }
    for (int k = 0; k < count; ++k)
    {
        firstSamples[k] = outputs[2 * k];
        secondSamples[k] = outputs[2 * k + 1];
    }
    lanes.StoreInto(first, second);
    return true;
}

// Two channels, in place, as the two lanes of one vector: their recursions
// run side by side, in runs without the flush on the recursion's path where
// the run needs none.
template <bool Mixed, bool RoundInput = false, class State>
void RunBiquadLanePair(const BiquadSection<double>& section, State& first, State& second,
                       double* firstSamples, double* secondSamples, int count, double mix)
{
    for (int start = 0; start < count; start += kUnflushedRun)
    {
        const int n = std::min(kUnflushedRun, count - start);
        if (!TryBiquadLanePairUnflushed<Mixed, RoundInput>(section, first, second, firstSamples + start,
                                                           secondSamples + start, n, mix))
        {
            RunBiquadLanePairFlushing<Mixed, RoundInput>(section, first, second, firstSamples + start,
                                                         secondSamples + start, n, mix);
        }
    }
}

// The first channels channels, channel c's samples at samples + c *
// channelStride and its state stateAt(c), two channels at a time.
template <bool Mixed, bool RoundInput = false, class StateAt>
void RunBiquadChannels(const BiquadSection<double>& section, int channels, StateAt&& stateAt, double* samples,
                       int channelStride, int count, double mix = 1.0)
{
    int channel = 0;
    for (; channel + 2 <= channels; channel += 2)
    {
        RunBiquadLanePair<Mixed, RoundInput>(section, stateAt(channel), stateAt(channel + 1),
                                             samples + channel * channelStride,
                                             samples + (channel + 1) * channelStride, count, mix);
    }
    if (channel < channels)
    {
        RunBiquadLane<Mixed, RoundInput>(section, stateAt(channel), samples + channel * channelStride, count,
                                         mix);
    }
}
} // namespace Orvik::Audio::DSP::Algorithm

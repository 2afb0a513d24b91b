// Compiled for AVX and picked at run time: it includes nothing inline that
// other files share, so no AVX code can stand in for theirs.
#include "filters/eq/BiquadBandPairAvx.h"

#include <immintrin.h>

namespace Orvik::Audio::DSP::Algorithm
{
namespace
{
// The float a stream holds for each lane, widened back.
__m128d RoundToStreamSamples(__m128d x)
{
    const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    const __m128 rounded = _mm_cvtpd_ps(x);
    return _mm_cvtps_pd(_mm_and_ps(rounded, _mm_cmpneq_ps(_mm_and_ps(rounded, exponent), _mm_setzero_ps())));
}

struct Lanes
{
    __m256d x1, x2, y1, y2, a1y1;
};

struct Coefficients
{
    __m256d b0, b1, b2, a1, a2;
};

// One step of both bands; lanes outside Take (a blend mask: lanes 0-1 the
// first band, 2-3 the second) keep their state. Returns the outputs.
template <int Take> __m256d Step(const Coefficients& c, Lanes& s, __m256d x)
{
    // FlushTinyDouble on every lane: the exponent field masked out is +0
    // exactly when it is 0 or 1.
    const __m256d exponent = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FE0000000000000ll));
    __m256d sum = _mm256_add_pd(_mm256_mul_pd(c.b0, x), _mm256_mul_pd(c.b1, s.x1));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(c.b2, s.x2));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(c.a2, s.y2));
    sum = _mm256_add_pd(sum, s.a1y1);
    const __m256d kept = _mm256_cmp_pd(_mm256_and_pd(sum, exponent), _mm256_setzero_pd(), _CMP_NEQ_UQ);
    const __m256d y = _mm256_and_pd(sum, kept);
    const __m256d a1y1 = _mm256_and_pd(kept, _mm256_mul_pd(c.a1, sum));
    s.x2 = _mm256_blend_pd(s.x2, s.x1, Take);
    s.y2 = _mm256_blend_pd(s.y2, s.y1, Take);
    s.x1 = _mm256_blend_pd(s.x1, x, Take);
    s.y1 = _mm256_blend_pd(s.y1, y, Take);
    s.a1y1 = _mm256_blend_pd(s.a1y1, a1y1, Take);
    return y;
}
} // namespace

void RunBiquadBandPairAvx(const BiquadSection<double>& firstBand, const BiquadSection<double>& secondBand,
                          BiquadState* firstStates, BiquadState* secondStates, double* channel0,
                          double* channel1, int count, bool roundInput)
{
    if (count <= 0 || count > kBandPairRun)
    {
        return;
    }
    const BiquadSection<double>& f = firstBand;
    const BiquadSection<double>& g = secondBand;
    const Coefficients c{_mm256_set_pd(g.b0, g.b0, f.b0, f.b0), _mm256_set_pd(g.b1, g.b1, f.b1, f.b1),
                         _mm256_set_pd(g.b2, g.b2, f.b2, f.b2), _mm256_set_pd(g.a1, g.a1, f.a1, f.a1),
                         _mm256_set_pd(g.a2, g.a2, f.a2, f.a2)};
    const BiquadState* a = firstStates;
    const BiquadState* b = secondStates;
    Lanes s{_mm256_set_pd(b[1].x1, b[0].x1, a[1].x1, a[0].x1),
            _mm256_set_pd(b[1].x2, b[0].x2, a[1].x2, a[0].x2),
            _mm256_set_pd(b[1].y1, b[0].y1, a[1].y1, a[0].y1),
            _mm256_set_pd(b[1].y2, b[0].y2, a[1].y2, a[0].y2), _mm256_setzero_pd()};
    s.a1y1 = _mm256_mul_pd(c.a1, s.y1);

    const auto input = [&](int k)
    {
        const __m128d x = _mm_set_pd(channel1[k], channel0[k]);
        return roundInput ? RoundToStreamSamples(x) : x;
    };
    // The first band's outputs, both channels side by side; the second band
    // reads them kBandPairLag samples later, so that the rounding between
    // the bands lies off the path from one step to the next.
    alignas(16) double first[2 * kBandPairRun];
    const auto behind = [&](int k)
    { return RoundToStreamSamples(_mm_load_pd(first + 2 * (k - kBandPairLag))); };
    const auto keepFirst = [&](int k, __m256d y) { _mm_store_pd(first + 2 * k, _mm256_castpd256_pd128(y)); };
    const auto writeSecond = [&](int k, __m256d y)
    {
        const __m128d out = _mm256_extractf128_pd(y, 1);
        _mm_storel_pd(channel0 + k - kBandPairLag, out);
        _mm_storeh_pd(channel1 + k - kBandPairLag, out);
    };
    const int firstOnly = count < kBandPairLag ? count : kBandPairLag;
    int k = 0;
    for (; k < firstOnly; ++k)
    {
        keepFirst(k, Step<0x3>(c, s, _mm256_set_m128d(_mm_setzero_pd(), input(k))));
    }
    for (k = kBandPairLag; k < count; ++k)
    {
        const __m256d y = Step<0xF>(c, s, _mm256_set_m128d(behind(k), input(k)));
        keepFirst(k, y);
        writeSecond(k, y);
    }
    for (k = count > kBandPairLag ? count : kBandPairLag; k < count + kBandPairLag; ++k)
    {
        writeSecond(k, Step<0xC>(c, s, _mm256_set_m128d(behind(k), _mm_setzero_pd())));
    }

    alignas(32) double lanes[4][4];
    _mm256_store_pd(lanes[0], s.x1);
    _mm256_store_pd(lanes[1], s.x2);
    _mm256_store_pd(lanes[2], s.y1);
    _mm256_store_pd(lanes[3], s.y2);
    BiquadState* states[4] = {&firstStates[0], &firstStates[1], &secondStates[0], &secondStates[1]};
    for (int lane = 0; lane < 4; ++lane)
    {
        *states[lane] = {lanes[0][lane], lanes[1][lane], lanes[2][lane], lanes[3][lane]};
    }
}
} // namespace Orvik::Audio::DSP::Algorithm

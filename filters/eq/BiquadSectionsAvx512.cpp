// Compiled for AVX-512 and picked at run time: it includes nothing inline
// that other files share, so no AVX-512 code can stand in for theirs.
#include "filters/eq/BiquadSectionsAvx512.h"

#include <immintrin.h>

namespace Orvik::Audio::DSP::Algorithm
{
namespace
{
constexpr int kLanes = 8;
// Every lane: zero-masked with it, some operations stand in for their plain
// forms, which would have the compiler's headers read an undefined vector.
constexpr __mmask8 kAllLanes = 0xFF;

// The two lanes (both channels) of section j within vector v.
__mmask8 SectionLanes(int j, int v)
{
    return j / kVectorSections == v ? static_cast<__mmask8>(3u << (2 * (j % kVectorSections))) : 0;
}

// Whether count pairs of values, stride doubles apart, all lie within the
// float range, so that their rounding to a stream's floats is finite (NaN
// fails the comparison).
bool WithinFloatRange(const double* pairs, int stride, int count)
{
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m128d limit = _mm_set1_pd(3.4028234663852886e38);
    __m128d within = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (int k = 0; k < count; ++k)
    {
        within =
            _mm_and_pd(within, _mm_cmple_pd(_mm_and_pd(_mm_loadu_pd(pairs + k * stride), magnitude), limit));
    }
    return _mm_movemask_pd(within) == 3;
}

template <int Vectors> struct Lanes
{
    __m512d x1[Vectors];
    __m512d x2[Vectors];
    __m512d y1[Vectors];
    __m512d y2[Vectors];
    // a1 * y1, +0 where y1 was flushed.
    __m512d a1y1[Vectors];

    // The lanes of vector v within the mask from other, the rest kept.
    void Take(const Lanes& other, int v, __mmask8 lanes)
    {
        x1[v] = _mm512_mask_mov_pd(x1[v], lanes, other.x1[v]);
        x2[v] = _mm512_mask_mov_pd(x2[v], lanes, other.x2[v]);
        y1[v] = _mm512_mask_mov_pd(y1[v], lanes, other.y1[v]);
        y2[v] = _mm512_mask_mov_pd(y2[v], lanes, other.y2[v]);
        a1y1[v] = _mm512_mask_mov_pd(a1y1[v], lanes, other.a1y1[v]);
    }
};

// The pass; false, with the samples and states untouched, where a section
// whose bit is set in finiteInputs heard a value beyond the float range or,
// without Flushing, where an output of some section would have been flushed
// (a sum in the flushed range other than +0). Without Flushing, the outputs
// go on unflushed from one step to the next, one step shorter on the path
// from one to the next: where no output is flushed, the flush changes
// nothing, so the results are the same to the bit (a sum of +0 gives a1 * +0
// for the next step, as each section on its own gives).
template <int Vectors, bool RoundInput, bool Flushing>
bool Run(const BiquadSection<double>* sections, BiquadState (*states)[2], int sectionCount,
         unsigned finiteInputs, double* channel0, double* channel1, int count)
{
    // Row t, from t = -kSectionLag on, holds in its vector v what vector v
    // hears at step t + kSectionLag: both channels of the input or of the
    // output of the section before each of its four sections, so section j's
    // input at 2 j and section j's output at 2 j + 2. Each row is stored as
    // it is loaded, whole vectors, so that the loads take the stores' data
    // straight; the vector past the last holds the last section's output
    // where it fills its vector.
    constexpr int stride = kLanes * (Vectors + 1);
    constexpr int maxRows = kSectionsRun + kSectionLag * kMaxVectorSections;
    alignas(64) double rows[maxRows * stride];
    const auto row = [&rows](int t) { return rows + (t + kSectionLag) * stride; };
    const int steps = count + kSectionLag * (sectionCount - 1);
    // Both channels' samples side by side, zeros past count.
    alignas(64) double inputs[2 * maxRows + kLanes];
    int k = 0;
    for (; k + 2 <= count; k += 2)
    {
        const __m128d first = _mm_loadu_pd(channel0 + k);
        const __m128d second = _mm_loadu_pd(channel1 + k);
        _mm_store_pd(inputs + 2 * k, _mm_unpacklo_pd(first, second));
        _mm_store_pd(inputs + 2 * k + 2, _mm_unpackhi_pd(first, second));
    }
    if (k < count)
    {
        _mm_store_pd(inputs + 2 * k, _mm_set_pd(channel1[k], channel0[k]));
        ++k;
    }
    for (; k < steps + kSectionLag; k += kLanes / 2)
    {
        _mm512_storeu_pd(inputs + 2 * k, _mm512_setzero_pd());
    }
    // No section has run before step 0.
    for (int t = -kSectionLag; t < 0; ++t)
    {
        for (int v = 0; v <= Vectors; ++v)
        {
            _mm512_store_pd(row(t) + kLanes * v, _mm512_setzero_pd());
        }
        _mm_store_pd(row(t), _mm_load_pd(inputs + 2 * (t + kSectionLag)));
    }

    // Lanes past the last section run a section of zeros whose output no
    // section hears.
    constexpr int laneSections = kVectorSections * Vectors;
    BiquadSection<double> padded[laneSections]{};
    BiquadState paddedStates[laneSections][2]{};
    for (int j = 0; j < sectionCount; ++j)
    {
        padded[j] = sections[j];
        paddedStates[j][0] = states[j][0];
        paddedStates[j][1] = states[j][1];
    }
    const auto spread = [&padded](double BiquadSection<double>::*member, int v)
    {
        const BiquadSection<double>* p = padded + kVectorSections * v;
        return _mm512_set_pd(p[3].*member, p[3].*member, p[2].*member, p[2].*member, p[1].*member,
                             p[1].*member, p[0].*member, p[0].*member);
    };
    const auto gather = [&paddedStates](double BiquadState::*member, int v)
    {
        const BiquadState(*p)[2] = paddedStates + kVectorSections * v;
        return _mm512_set_pd(p[3][1].*member, p[3][0].*member, p[2][1].*member, p[2][0].*member,
                             p[1][1].*member, p[1][0].*member, p[0][1].*member, p[0][0].*member);
    };
    __m512d b0[Vectors], b1[Vectors], b2[Vectors], a1[Vectors], a2[Vectors];
    Lanes<Vectors> s;
#pragma GCC unroll 2
    for (int v = 0; v < Vectors; ++v)
    {
        b0[v] = spread(&BiquadSection<double>::b0, v);
        b1[v] = spread(&BiquadSection<double>::b1, v);
        b2[v] = spread(&BiquadSection<double>::b2, v);
        a1[v] = spread(&BiquadSection<double>::a1, v);
        a2[v] = spread(&BiquadSection<double>::a2, v);
        s.x1[v] = gather(&BiquadState::x1, v);
        s.x2[v] = gather(&BiquadState::x2, v);
        s.y1[v] = gather(&BiquadState::y1, v);
        s.y2[v] = gather(&BiquadState::y2, v);
        s.a1y1[v] = _mm512_mul_pd(a1[v], s.y1[v]);
    }
    const Lanes<Vectors> initial = s;
    Lanes<Vectors> final = s;

    const __m512d zero = _mm512_setzero_pd();
    // FlushTinyDouble on every lane: kept where the exponent field is 2 or
    // more, so where it masked out is not 0.
    const __m512i tiny = _mm512_set1_epi64(0x7FE0000000000000ll);
    const __m512i one = _mm512_set1_epi64(1);
    const __m256 exponent = _mm256_castsi256_ps(_mm256_set1_epi32(0x7F800000));
    // Lanes 0-1 of the first vector, then lanes 0-5 of the second.
    const __m512i upOne = _mm512_set_epi64(13, 12, 11, 10, 9, 8, 1, 0);

    // Section j runs from step kSectionLag * j to count + kSectionLag * j.
    // Between those steps its lanes run on what they hear, to be reset when
    // it starts and read when it ends; a vector none of whose sections runs
    // is skipped. The steps between two such events run in one loop.
    int started = 1;
    int ended = 0;
    // The lanes of the sections running, and those whose sum fell in the
    // flushed range.
    __mmask8 running[Vectors];
    for (int v = 0; v < Vectors; ++v)
    {
        running[v] = SectionLanes(0, v);
    }
    __mmask8 wouldFlush = 0;
    for (int t = 0;;)
    {
        const int startAt = started < sectionCount ? kSectionLag * started : steps;
        const int endAt = count + kSectionLag * ended;
        const int to = startAt < endAt ? startAt : endAt;
        const int first = ended / kVectorSections;
        const int last = (started + kVectorSections - 1) / kVectorSections;
        for (; t < to; ++t)
        {
            const double* heardRow = row(t - kSectionLag);
            double* nextRow = row(t);
            __m512d y[Vectors];
#pragma GCC unroll 2
            for (int v = 0; v < Vectors; ++v)
            {
                if (v < first || v >= last)
                {
                    y[v] = zero;
                    continue;
                }
                // What the sections hear, rounded to the floats a stream
                // holds (subnormals flushed) off the recursion's path.
                const __m512d heard = _mm512_load_pd(heardRow + kLanes * v);
                const __m256 rounded = _mm512_maskz_cvtpd_ps(kAllLanes, heard);
                __m512d x = _mm512_maskz_cvtps_pd(
                    kAllLanes, _mm256_and_ps(rounded, _mm256_cmp_ps(_mm256_and_ps(rounded, exponent),
                                                                    _mm256_setzero_ps(), _CMP_NEQ_UQ)));
                if (v == 0 && !RoundInput)
                {
                    // The first section hears the samples as they are.
                    x = _mm512_mask_mov_pd(x, 0x3, heard);
                }
                __m512d sum = _mm512_add_pd(_mm512_mul_pd(b0[v], x), _mm512_mul_pd(b1[v], s.x1[v]));
                sum = _mm512_add_pd(sum, _mm512_mul_pd(b2[v], s.x2[v]));
                sum = _mm512_add_pd(sum, _mm512_mul_pd(a2[v], s.y2[v]));
                sum = _mm512_add_pd(sum, s.a1y1[v]);
                if constexpr (Flushing)
                {
                    // All ones where the exponent field masked out is 0, in
                    // vector registers: a mask register would lengthen the
                    // path from one step to the next.
                    const __m512i flushed = _mm512_maskz_srai_epi64(
                        kAllLanes, _mm512_sub_epi64(_mm512_and_si512(_mm512_castpd_si512(sum), tiny), one),
                        63);
                    y[v] = _mm512_castsi512_pd(
                        _mm512_maskz_andnot_epi64(kAllLanes, flushed, _mm512_castpd_si512(sum)));
                    s.a1y1[v] = _mm512_castsi512_pd(_mm512_maskz_andnot_epi64(
                        kAllLanes, flushed, _mm512_castpd_si512(_mm512_mul_pd(a1[v], sum))));
                }
                else
                {
                    const __m512i bits = _mm512_castpd_si512(sum);
                    wouldFlush |= _mm512_mask_test_epi64_mask(
                        _mm512_mask_testn_epi64_mask(running[v], bits, tiny), bits, bits);
                    y[v] = sum;
                    s.a1y1[v] = _mm512_mul_pd(a1[v], sum);
                }
                s.x2[v] = s.x1[v];
                s.y2[v] = s.y1[v];
                s.x1[v] = x;
                s.y1[v] = y[v];
            }
            // Each vector's outputs move up a section: the last one's into
            // the next vector, the input of kSectionLag steps later into the
            // first.
            const __m512d input = _mm512_castpd128_pd512(_mm_load_pd(inputs + 2 * (t + kSectionLag)));
            _mm512_store_pd(nextRow, _mm512_permutex2var_pd(input, upOne, y[0]));
#pragma GCC unroll 2
            for (int v = 1; v <= Vectors; ++v)
            {
                const __m512i below = _mm512_castpd_si512(y[v - 1]);
                const __m512i above = _mm512_castpd_si512(v < Vectors ? y[v] : zero);
                _mm512_store_si512(nextRow + kLanes * v,
                                   _mm512_maskz_alignr_epi64(kAllLanes, above, below, 6));
            }
        }
        if (t == endAt)
        {
            for (int v = 0; v < Vectors; ++v)
            {
                const __mmask8 lanes = SectionLanes(ended, v);
                final.Take(s, v, lanes);
                running[v] = static_cast<__mmask8>(running[v] & ~lanes);
            }
            if (++ended == sectionCount)
            {
                break;
            }
        }
        if (t == startAt && started < sectionCount)
        {
            for (int v = 0; v < Vectors; ++v)
            {
                const __mmask8 lanes = SectionLanes(started, v);
                s.Take(initial, v, lanes);
                running[v] = static_cast<__mmask8>(running[v] | lanes);
            }
            ++started;
        }
    }
    if (wouldFlush != 0)
    {
        return false;
    }
    // Section j heard sample k at 2 j of row k + kSectionLag * (j - 1).
    for (int j = 0; j < sectionCount; ++j)
    {
        if ((finiteInputs >> j) & 1u && !WithinFloatRange(row(kSectionLag * (j - 1)) + 2 * j, stride, count))
        {
            return false;
        }
    }

    const int lastOutput = 2 * sectionCount;
    const int lastRow = kSectionLag * (sectionCount - 1);
    for (k = 0; k + 2 <= count; k += 2)
    {
        const __m128d first = _mm_load_pd(row(k + lastRow) + lastOutput);
        const __m128d second = _mm_load_pd(row(k + 1 + lastRow) + lastOutput);
        _mm_storeu_pd(channel0 + k, _mm_unpacklo_pd(first, second));
        _mm_storeu_pd(channel1 + k, _mm_unpackhi_pd(first, second));
    }
    if (k < count)
    {
        const double* r = row(k + lastRow) + lastOutput;
        channel0[k] = r[0];
        channel1[k] = r[1];
    }
    alignas(64) double lanes[4][kLanes];
    for (int v = 0; v < Vectors; ++v)
    {
        _mm512_store_pd(lanes[0], final.x1[v]);
        _mm512_store_pd(lanes[1], final.x2[v]);
        _mm512_store_pd(lanes[2], final.y1[v]);
        _mm512_store_pd(lanes[3], final.y2[v]);
        for (int lane = 0; lane < kLanes && kVectorSections * v + lane / 2 < sectionCount; ++lane)
        {
            states[kVectorSections * v + lane / 2][lane % 2] = {lanes[0][lane], lanes[1][lane],
                                                                lanes[2][lane], lanes[3][lane]};
        }
    }
    return true;
}
} // namespace

bool RunBiquadSectionsAvx512(const BiquadSection<double>* sections, BiquadState (*states)[2],
                             int sectionCount, unsigned finiteInputs, double* channel0, double* channel1,
                             int count, bool roundInput)
{
    if (count <= 0 || count > kSectionsRun || sectionCount <= 0 || sectionCount > kMaxVectorSections)
    {
        return true;
    }
    using Runner =
        bool (*)(const BiquadSection<double>*, BiquadState(*)[2], int, unsigned, double*, double*, int);
    static constexpr Runner unflushed[2][2] = {{Run<1, false, false>, Run<2, false, false>},
                                               {Run<1, true, false>, Run<2, true, false>}};
    static constexpr Runner flushing[2][2] = {{Run<1, false, true>, Run<2, false, true>},
                                              {Run<1, true, true>, Run<2, true, true>}};
    // Unflushed first; where some output would have been flushed, or a cut
    // heard a value that is not finite, with the flush.
    const int round = roundInput ? 1 : 0;
    const int vectors = (sectionCount - 1) / kVectorSections;
    return unflushed[round][vectors](sections, states, sectionCount, finiteInputs, channel0, channel1,
                                     count) ||
           flushing[round][vectors](sections, states, sectionCount, finiteInputs, channel0, channel1, count);
}
} // namespace Orvik::Audio::DSP::Algorithm

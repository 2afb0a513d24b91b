// Compiled for AVX and picked at run time: it includes nothing inline that
// other files share, so no AVX code can stand in for theirs.
#include "filters/fftconvolver/DoubleFFTAvx.h"

#include <immintrin.h>

namespace audiofft::avx
{
namespace
{
// The twiddle lookup of RealDft::TableTwiddles, kept here for the reason above.
struct Twiddles
{
    // The table covers only the first quarter turn as (c, s) pairs; the upper bits of t tell how
    // many quarter turns to add, each mapping (c, s) to (-s, c). With quarter 4, t = 5 reads entry
    // 1 and returns (-s, c). The largest index asked for is below 3 * quarter, so the default case
    // stands for a half turn.
    void operator()(std::size_t t, double& c, double& s) const
    {
        const std::size_t turn = t >> quarterBits;
        const double* entry = table + 2 * (t & (quarter - 1));
        switch (turn)
        {
        case 0:
            c = entry[0];
            s = entry[1];
            break;
        case 1:
            c = -entry[1];
            s = entry[0];
            break;
        default:
            c = -entry[0];
            s = -entry[1];
            break;
        }
    }

    const double* table;
    std::size_t quarter;
    unsigned quarterBits;
};

// Both complex values of y times their factors (c + i s): real parts
// yR c - yI s, imaginary parts yI c + yR s.
inline __m256d Rotate(__m256d y, __m256d c, __m256d s)
{
    // The permute swaps real and imaginary parts; addsub then subtracts in the even lanes and adds
    // in the odd ones.
    return _mm256_addsub_pd(_mm256_mul_pd(y, c), _mm256_mul_pd(_mm256_permute_pd(y, 0x5), s));
}

// The factors of twiddles t and u, each value twice.
inline void Factors(const Twiddles& twiddles, std::size_t t, std::size_t u, double sign, __m256d& c,
                    __m256d& s)
{
    double ct, st, cu, su;
    twiddles(t, ct, st);
    twiddles(u, cu, su);
    c = _mm256_setr_pd(ct, ct, cu, cu);
    s = _mm256_setr_pd(st * sign, st * sign, su * sign, su * sign);
}
} // namespace

std::size_t Radix4Passes(double* a, std::size_t m, int sign, const double* tables)
{
    const double s = sign >= 0 ? 1.0 : -1.0;
    // The tables' first quadrant holds m / 4 twiddles.
    const std::size_t quadrant = m / 4;
    // The bit count of 0 is undefined, so m below 4 takes 0; the loop does not run then and the
    // lookup stays unused.
    const Twiddles twiddles{tables, quadrant,
                            quadrant == 0 ? 0U : static_cast<unsigned>(__builtin_ctzll(quadrant))};
    // sign * i * (a1 - a3): real part -s * imaginary, imaginary part s * real.
    const __m256d turn = _mm256_setr_pd(-s, s, -s, s);
    // Each pass quarters the length: m = 32 goes 32, 8 and returns 2, while m = 64 goes 64, 16 and
    // returns 4.
    std::size_t length = m;
    for (; length > 4; length /= 4)
    {
        const std::size_t quarter = length / 4;
        const std::size_t stride = m / length;
        // Two neighbouring butterflies fill one vector. The length is at least 8 here, so quarter
        // is even and no scalar remainder is needed.
        for (std::size_t j = 0; j < quarter; j += 2)
        {
            __m256d c1, s1, c2, s2, c3, s3;
            Factors(twiddles, j * stride, (j + 1) * stride, s, c1, s1);
            Factors(twiddles, 2 * j * stride, 2 * (j + 1) * stride, s, c2, s2);
            Factors(twiddles, 3 * j * stride, 3 * (j + 1) * stride, s, c3, s3);
            // The factors depend on j alone, so they are looked up once and used for every
            // sub-transform of this length.
            for (std::size_t start = j; start < m; start += length)
            {
                double* p0 = a + 2 * start;
                double* p1 = p0 + 2 * quarter;
                double* p2 = p1 + 2 * quarter;
                double* p3 = p2 + 2 * quarter;
                const __m256d x0 = _mm256_loadu_pd(p0);
                const __m256d x1 = _mm256_loadu_pd(p1);
                const __m256d x2 = _mm256_loadu_pd(p2);
                const __m256d x3 = _mm256_loadu_pd(p3);
                const __m256d sum = _mm256_add_pd(x0, x2);
                const __m256d diff = _mm256_sub_pd(x0, x2);
                const __m256d oddSum = _mm256_add_pd(x1, x3);
                const __m256d rot = _mm256_mul_pd(turn, _mm256_permute_pd(_mm256_sub_pd(x1, x3), 0x5));
                _mm256_storeu_pd(p0, _mm256_add_pd(sum, oddSum));
                // The second quarter takes the factor of 2j and the third that of j: the middle
                // outputs are stored swapped, as two radix-2 passes would leave them. The passes
                // that follow count on this order.
                _mm256_storeu_pd(p1, Rotate(_mm256_sub_pd(sum, oddSum), c2, s2));
                _mm256_storeu_pd(p2, Rotate(_mm256_add_pd(diff, rot), c1, s1));
                _mm256_storeu_pd(p3, Rotate(_mm256_sub_pd(diff, rot), c3, s3));
            }
        }
    }
    return length;
}

void Widen(const float* data, double* a, std::size_t n)
{
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4)
    {
        _mm256_storeu_pd(a + j, _mm256_cvtps_pd(_mm_loadu_ps(data + j)));
    }
    for (; j < n; ++j)
    {
        a[j] = data[j];
    }
}

void SplitConjugate(const double* a, float* re, float* im, std::size_t n)
{
    // Only the sign bit is set, so the exclusive or negates each value, zeros included, just as
    // the scalar minus does.
    const __m128 negative = _mm_set1_ps(-0.0f);
    const std::size_t half = n / 2;
    std::size_t k = 0;
    for (; k + 4 <= half; k += 4)
    {
        const __m128 low = _mm256_cvtpd_ps(_mm256_loadu_pd(a + 2 * k));
        const __m128 high = _mm256_cvtpd_ps(_mm256_loadu_pd(a + 2 * k + 4));
        // The shuffles part even from odd places: for k = 0, re gets a[0], a[2], a[4], a[6] and im
        // the negated a[1], a[3], a[5], a[7].
        _mm_storeu_ps(re + k, _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(im + k, _mm_xor_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)), negative));
    }
    // Handles what is left when half is no multiple of 4, such as all of n = 4.
    for (; k < half; ++k)
    {
        re[k] = static_cast<float>(a[2 * k]);
        im[k] = static_cast<float>(-a[2 * k + 1]);
    }
}

void InterleaveConjugate(const float* re, const float* im, double* a, std::size_t n)
{
    const __m128 negative = _mm_set1_ps(-0.0f);
    const std::size_t half = n / 2;
    std::size_t k = 0;
    for (; k + 4 <= half; k += 4)
    {
        const __m128 r = _mm_loadu_ps(re + k);
        const __m128 i = _mm_xor_ps(_mm_loadu_ps(im + k), negative);
        // Unpacking pairs the parts again: the low half gives r0, i0, r1, i1 and the high half r2,
        // i2, r3, i3.
        _mm256_storeu_pd(a + 2 * k, _mm256_cvtps_pd(_mm_unpacklo_ps(r, i)));
        _mm256_storeu_pd(a + 2 * k + 4, _mm256_cvtps_pd(_mm_unpackhi_ps(r, i)));
    }
    for (; k < half; ++k)
    {
        a[2 * k] = re[k];
        a[2 * k + 1] = -static_cast<double>(im[k]);
    }
}

void NarrowScaled(const double* a, float* data, std::size_t n, double scale)
{
    const __m256d factor = _mm256_set1_pd(scale);
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4)
    {
        // The product is formed in double and rounded to float once, in the same order as in the
        // scalar rest below.
        _mm_storeu_ps(data + j, _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_loadu_pd(a + j), factor)));
    }
    for (; j < n; ++j)
    {
        data[j] = static_cast<float>(a[j] * scale);
    }
}
} // namespace audiofft::avx

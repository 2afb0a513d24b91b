// Compiled with -mavx2 -mfma; called only where the processor has both.
#include "filters/fftconvolver/SimdFFTKernels.h"

#include <immintrin.h>

#include <cmath>

namespace audiofft::simd
{
namespace
{
// Every lane's first (a) and second (b) value of the butterflies of half size h.
inline void Partners(__m256 x, std::size_t h, __m256& a, __m256& b)
{
    // With lanes x0 to x7, h = 4 gives a = x0 x1 x2 x3 x0 x1 x2 x3 and b = x4 x5 x6 x7 x4 x5 x6
    // x7. Each lane then holds both inputs of its butterfly, so InVectorStages gets sums and
    // differences from one a + sign * b.
    if (h == 4)
    {
        a = _mm256_permute2f128_ps(x, x, 0x00);
        b = _mm256_permute2f128_ps(x, x, 0x11);
    }
    else if (h == 2)
    {
        // The shuffle works within each 128-bit half: a = x0 x1 x0 x1 x4 x5 x4 x5.
        a = _mm256_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 1, 0));
        b = _mm256_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 3, 2));
    }
    else
    {
        a = _mm256_moveldup_ps(x);
        b = _mm256_movehdup_ps(x);
    }
}

__m256i LoadOrder(const std::uint32_t* order)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order));
}

void Gather(float* dstRe, float* dstIm, const float* srcRe, const float* srcIm, const std::uint32_t* order,
            std::size_t m)
{
    std::size_t n = 0;
    for (; n + 8 <= m; n += 8)
    {
        const __m256i index = LoadOrder(order + n);
        // The gather reads each index as a signed 32-bit count of 4-byte floats, so indexes must
        // stay below 2^31. Source and destination must not overlap, since later steps still read
        // scattered source values.
        _mm256_storeu_ps(dstRe + n, _mm256_i32gather_ps(srcRe, index, 4));
        _mm256_storeu_ps(dstIm + n, _mm256_i32gather_ps(srcIm, index, 4));
    }
    for (; n < m; ++n)
    {
        dstRe[n] = srcRe[order[n]];
        dstIm[n] = srcIm[order[n]];
    }
}

void GatherInterleaved(float* dst, const float* even, const float* odd, const std::uint32_t* order,
                       std::size_t m)
{
    std::size_t n = 0;
    for (; n + 8 <= m; n += 8)
    {
        const __m256i index = LoadOrder(order + n);
        const __m256 e = _mm256_i32gather_ps(even, index, 4);
        const __m256 o = _mm256_i32gather_ps(odd, index, 4);
        // Pairs 0, 1, 4, 5 and 2, 3, 6, 7, then the halves in order.
        const __m256 low = _mm256_unpacklo_ps(e, o);
        const __m256 high = _mm256_unpackhi_ps(e, o);
        // 0x20 joins the lower halves of low and high into e0 o0 to e3 o3, and 0x31 the upper
        // halves into e4 o4 to e7 o7.
        _mm256_storeu_ps(dst + 2 * n, _mm256_permute2f128_ps(low, high, 0x20));
        _mm256_storeu_ps(dst + 2 * n + 8, _mm256_permute2f128_ps(low, high, 0x31));
    }
    for (; n < m; ++n)
    {
        dst[2 * n] = even[order[n]];
        dst[2 * n + 1] = odd[order[n]];
    }
}

// The products in the fused operations the compiler forms for the plain
// expressions ar * br - ai * bi and ar * bi + ai * br, written out, so that
// every compiler gives the same bits and the sum of products equals the
// product accumulated one at a time to the bit.
inline __m256 ProductRe(__m256 ar, __m256 ai, __m256 br, __m256 bi)
{
    // ai * bi is rounded first, then ar * br minus it is rounded once; fusing the other product
    // instead could change the last bits.
    return _mm256_fmsub_ps(ar, br, _mm256_mul_ps(ai, bi));
}

inline __m256 ProductIm(__m256 ar, __m256 ai, __m256 br, __m256 bi)
{
    return _mm256_fmadd_ps(ar, bi, _mm256_mul_ps(ai, br));
}

inline float ProductRe(float ar, float ai, float br, float bi)
{
    // Rounds in the same places as the vector form, so a bin's value does not depend on whether it
    // falls in a vector or in the remainder.
    return std::fma(ar, br, -(ai * bi));
}

inline float ProductIm(float ar, float ai, float br, float bi)
{
    return std::fma(ar, bi, ai * br);
}

void FusedMultiplyAccumulate(float* rRe, float* rIm, const float* aRe, const float* aIm, const float* bRe,
                             const float* bIm, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        const __m256 ar = _mm256_loadu_ps(aRe + i);
        const __m256 ai = _mm256_loadu_ps(aIm + i);
        const __m256 br = _mm256_loadu_ps(bRe + i);
        const __m256 bi = _mm256_loadu_ps(bIm + i);
        // The product is complete before r is added; folding r into a fused operation would break
        // the bit match with the sum kernel.
        _mm256_storeu_ps(rRe + i, _mm256_add_ps(ProductRe(ar, ai, br, bi), _mm256_loadu_ps(rRe + i)));
        _mm256_storeu_ps(rIm + i, _mm256_add_ps(ProductIm(ar, ai, br, bi), _mm256_loadu_ps(rIm + i)));
    }
    // A real spectrum has n/2 + 1 bins, so 129 for n = 256: sixteen vectors and one bin left for
    // this loop.
    for (; i < size; ++i)
    {
        rRe[i] = ProductRe(aRe[i], aIm[i], bRe[i], bIm[i]) + rRe[i];
        rIm[i] = ProductIm(aRe[i], aIm[i], bRe[i], bIm[i]) + rIm[i];
    }
}

void FusedMultiplyAccumulateSum(float* rRe, float* rIm, const SplitSpectrum* a, const SplitSpectrum* b,
                                std::size_t count, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        // r is overwritten without being read, so a count of 0 leaves zeros. Taking k from 0 up
        // keeps the additions in the order of repeated accumulate calls.
        __m256 re = _mm256_setzero_ps();
        __m256 im = _mm256_setzero_ps();
        for (std::size_t k = 0; k < count; ++k)
        {
            const __m256 ar = _mm256_loadu_ps(a[k].re + i);
            const __m256 ai = _mm256_loadu_ps(a[k].im + i);
            const __m256 br = _mm256_loadu_ps(b[k].re + i);
            const __m256 bi = _mm256_loadu_ps(b[k].im + i);
            re = _mm256_add_ps(ProductRe(ar, ai, br, bi), re);
            im = _mm256_add_ps(ProductIm(ar, ai, br, bi), im);
        }
        _mm256_storeu_ps(rRe + i, re);
        _mm256_storeu_ps(rIm + i, im);
    }
    for (; i < size; ++i)
    {
        float re = 0.0f;
        float im = 0.0f;
        for (std::size_t k = 0; k < count; ++k)
        {
            re = ProductRe(a[k].re[i], a[k].im[i], b[k].re[i], b[k].im[i]) + re;
            im = ProductIm(a[k].re[i], a[k].im[i], b[k].re[i], b[k].im[i]) + im;
        }
        rRe[i] = re;
        rIm[i] = im;
    }
}
} // namespace
} // namespace audiofft::simd

#include "filters/fftconvolver/SimdFFTKernelsImpl.h"

namespace audiofft::simd
{
// Only the complex transform comes from the shared template, with eight lanes; both multiply
// kernels are the fused ones, so that they agree with each other to the bit.
Kernels Avx2Kernels()
{
    return {&ComplexTransform<__m256>, &FusedMultiplyAccumulate, &FusedMultiplyAccumulateSum, &Gather,
            &GatherInterleaved};
}
} // namespace audiofft::simd

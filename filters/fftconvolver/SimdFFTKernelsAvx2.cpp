// Compiled with -mavx2 -mfma; called only where the processor has both.
#include "filters/fftconvolver/SimdFFTKernels.h"

#include <immintrin.h>

namespace audiofft::simd
{
namespace
{
// Every lane's first (a) and second (b) value of the butterflies of half size h.
inline void Partners(__m256 x, std::size_t h, __m256& a, __m256& b)
{
    if (h == 4)
    {
        a = _mm256_permute2f128_ps(x, x, 0x00);
        b = _mm256_permute2f128_ps(x, x, 0x11);
    }
    else if (h == 2)
    {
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
        _mm256_storeu_ps(dst + 2 * n, _mm256_permute2f128_ps(low, high, 0x20));
        _mm256_storeu_ps(dst + 2 * n + 8, _mm256_permute2f128_ps(low, high, 0x31));
    }
    for (; n < m; ++n)
    {
        dst[2 * n] = even[order[n]];
        dst[2 * n + 1] = odd[order[n]];
    }
}
} // namespace
} // namespace audiofft::simd

#include "filters/fftconvolver/SimdFFTKernelsImpl.h"

namespace audiofft::simd
{
Kernels Avx2Kernels()
{
    return {&ComplexTransform<__m256>, &MultiplyAccumulate<__m256>, &Gather, &GatherInterleaved};
}
} // namespace audiofft::simd

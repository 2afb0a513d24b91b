/*
 * Supplies the SSE2 FFT kernels and chooses, once per process, between them and the AVX2 set. The
 * gathers are plain scalar lookups through the order table.
 */
#include "filters/fftconvolver/SimdFFTKernels.h"

#include <xmmintrin.h>

namespace audiofft::simd
{
namespace
{
// Every lane's first (a) and second (b) value of the butterflies of half size h.
inline void Partners(__m128 x, std::size_t h, __m128& a, __m128& b)
{
    // For x = (x0, x1, x2, x3), h = 2 gives a = (x0, x1, x0, x1) and b = (x2, x3, x2, x3);
    // otherwise a = (x0, x0, x2, x2) and b = (x1, x1, x3, x3).
    if (h == 2)
    {
        a = _mm_movelh_ps(x, x);
        b = _mm_movehl_ps(x, x);
    }
    else
    {
        a = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 0, 0));
        b = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 1, 1));
    }
}

void Gather(float* dstRe, float* dstIm, const float* srcRe, const float* srcIm, const std::uint32_t* order,
            std::size_t m)
{
    // The destination must not overlap the source: a later n may still read a slot already
    // written.
    for (std::size_t n = 0; n < m; ++n)
    {
        dstRe[n] = srcRe[order[n]];
        dstIm[n] = srcIm[order[n]];
    }
}

void GatherInterleaved(float* dst, const float* even, const float* odd, const std::uint32_t* order,
                       std::size_t m)
{
    for (std::size_t n = 0; n < m; ++n)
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
Kernels Sse2Kernels()
{
    // Positional, so the order must follow the fields of Kernels.
    return {&ComplexTransform<__m128>, &MultiplyAccumulate<__m128>, &MultiplyAccumulateSum<__m128>, &Gather,
            &GatherInterleaved};
}

const Kernels& BestKernels()
{
    static const Kernels kernels = []
    {
        // Also correct when first called from a static initializer.
        __builtin_cpu_init();
        // Both features are required; a processor with only one gets SSE2.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? Avx2Kernels()
                                                                               : Sse2Kernels();
    }();
    return kernels;
}
} // namespace audiofft::simd

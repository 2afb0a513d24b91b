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
    __m256i first;
    __m256i second;
    if (h == 4)
    {
        first = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3);
        second = _mm256_setr_epi32(4, 5, 6, 7, 4, 5, 6, 7);
    }
    else if (h == 2)
    {
        first = _mm256_setr_epi32(0, 1, 0, 1, 4, 5, 4, 5);
        second = _mm256_setr_epi32(2, 3, 2, 3, 6, 7, 6, 7);
    }
    else
    {
        first = _mm256_setr_epi32(0, 0, 2, 2, 4, 4, 6, 6);
        second = _mm256_setr_epi32(1, 1, 3, 3, 5, 5, 7, 7);
    }
    a = _mm256_permutevar8x32_ps(x, first);
    b = _mm256_permutevar8x32_ps(x, second);
}
} // namespace
} // namespace audiofft::simd

#include "filters/fftconvolver/SimdFFTKernelsImpl.h"

namespace audiofft::simd
{
Kernels Avx2Kernels()
{
    return {&ComplexTransform<__m256>, &MultiplyAccumulate<__m256>};
}
} // namespace audiofft::simd

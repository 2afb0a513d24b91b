#include "filters/fftconvolver/SpectrumArithmetic.h"

#include <xmmintrin.h>

namespace fftconvolver
{
void ComplexMultiplyAccumulate(SplitComplexBuffer& result, const SplitComplexBuffer& a,
                               const SplitComplexBuffer& b)
{
    const std::size_t size = result.Size();
    float* const rRe = result.Re();
    float* const rIm = result.Im();
    const float* const aRe = a.Re();
    const float* const aIm = a.Im();
    const float* const bRe = b.Re();
    const float* const bIm = b.Im();
    // The arrays are 16-byte aligned, so the packed loads may be aligned ones.
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4)
    {
        const __m128 ar = _mm_load_ps(aRe + i);
        const __m128 ai = _mm_load_ps(aIm + i);
        const __m128 br = _mm_load_ps(bRe + i);
        const __m128 bi = _mm_load_ps(bIm + i);
        const __m128 re = _mm_sub_ps(_mm_mul_ps(ar, br), _mm_mul_ps(ai, bi));
        const __m128 im = _mm_add_ps(_mm_mul_ps(ar, bi), _mm_mul_ps(ai, br));
        _mm_store_ps(rRe + i, _mm_add_ps(_mm_load_ps(rRe + i), re));
        _mm_store_ps(rIm + i, _mm_add_ps(_mm_load_ps(rIm + i), im));
    }
    for (; i < size; ++i)
    {
        rRe[i] += aRe[i] * bRe[i] - aIm[i] * bIm[i];
        rIm[i] += aRe[i] * bIm[i] + aIm[i] * bRe[i];
    }
}

void Sum(float* result, const float* a, const float* b, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        _mm_storeu_ps(result + i, _mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    }
    for (; i < count; ++i)
    {
        result[i] = a[i] + b[i];
    }
}
} // namespace fftconvolver

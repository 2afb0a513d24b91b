/*
 * Forwards spectrum products to the kernels chosen for the processor, with the size of result as
 * the bin count, so each operand must hold at least that many bins.
 */
#include "filters/fftconvolver/SpectrumArithmetic.h"

#include "filters/fftconvolver/SimdFFTKernels.h"

#include <xmmintrin.h>

namespace fftconvolver
{
void ComplexMultiplyAccumulate(SplitComplexBuffer& result, const SplitComplexBuffer& a,
                               const SplitComplexBuffer& b)
{
    audiofft::simd::BestKernels().multiplyAccumulate(result.Re(), result.Im(), a.Re(), a.Im(), b.Re(), b.Im(),
                                                     result.Size());
}

void ComplexMultiplySum(SplitComplexBuffer& result, const audiofft::simd::SplitSpectrum* a,
                        const audiofft::simd::SplitSpectrum* b, std::size_t count)
{
    audiofft::simd::BestKernels().multiplyAccumulateSum(result.Re(), result.Im(), a, b, count, result.Size());
}

void Sum(float* result, const float* a, const float* b, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Unaligned loads and stores let callers pass arrays at any offset.
        _mm_storeu_ps(result + i, _mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    }
    // The remainder: for count = 10 the vectors cover 0 to 7 and this loop 8 and 9.
    for (; i < count; ++i)
    {
        result[i] = a[i] + b[i];
    }
}
} // namespace fftconvolver

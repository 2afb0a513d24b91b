#pragma once

#include "filters/fftconvolver/SimdFFTKernels.h"
#include "filters/fftconvolver/SplitComplexBuffer.h"

namespace fftconvolver
{
// result += a x b, bin by bin over the size of result, in float, four or
// eight bins at a time.
void ComplexMultiplyAccumulate(SplitComplexBuffer& result, const SplitComplexBuffer& a,
                               const SplitComplexBuffer& b);

// result = a[0] x b[0] + ... + a[count - 1] x b[count - 1] over the size of
// result: to the bit what zeroing result and count calls of
// ComplexMultiplyAccumulate give, reading and writing result once.
void ComplexMultiplySum(SplitComplexBuffer& result, const audiofft::simd::SplitSpectrum* a,
                        const audiofft::simd::SplitSpectrum* b, std::size_t count);

// result[j] = a[j] + b[j] for j < count, four values at a time.
void Sum(float* result, const float* a, const float* b, std::size_t count);
} // namespace fftconvolver

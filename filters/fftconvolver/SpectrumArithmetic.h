#pragma once

#include "filters/fftconvolver/SplitComplexBuffer.h"

namespace fftconvolver
{
// result += a x b, bin by bin over the size of result, in float, four or
// eight bins at a time.
void ComplexMultiplyAccumulate(SplitComplexBuffer& result, const SplitComplexBuffer& a,
                               const SplitComplexBuffer& b);

// result[j] = a[j] + b[j] for j < count, four values at a time.
void Sum(float* result, const float* a, const float* b, std::size_t count);
} // namespace fftconvolver

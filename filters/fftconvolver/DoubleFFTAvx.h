#pragma once

#include <cstddef>

// The AVX passes of the double-precision real FFT (OouraFFT), two complex
// values per vector, to be called only where the processor has AVX. Every
// pass does the scalar code's operations, each rounded alike (no fused
// multiply-add), so the results equal it to the bit.
namespace audiofft::avx
{
// The radix-4 passes of RealDft::Radix4Transform over the m complex values
// of a (m a power of two), down to the last pass of length 4 or 2, whose
// length it returns (m itself when m is below 8); tables are the
// RealDft::BuildTables tables of a real transform of 2m values.
std::size_t Radix4Passes(double* a, std::size_t m, int sign, const double* tables);

// a[j] = data[j] for j < n.
void Widen(const float* data, double* a, std::size_t n);
// re[k] = a[2k] and im[k] = -a[2k + 1] for k < n / 2, rounded to float.
void SplitConjugate(const double* a, float* re, float* im, std::size_t n);
// a[2k] = re[k] and a[2k + 1] = -im[k] for k < n / 2.
void InterleaveConjugate(const float* re, const float* im, double* a, std::size_t n);
// data[j] = a[j] * scale for j < n, rounded to float.
void NarrowScaled(const double* a, float* data, std::size_t n, double scale);
} // namespace audiofft::avx

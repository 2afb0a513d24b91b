#pragma once

namespace Orvik::Audio::DSP::Algorithm
{
// In-place real DFT of n floats (a power of two, at least 2) in single
// precision, without tables, so that it may run on several threads at once.
// sign >= 0: forward, giving a[0] = R(0), a[1] = R(n/2), a[2k] = R(k) and
// a[2k+1] = I(k) for 0 < k < n/2, with R(k) = sum a[j] cos(2 pi j k / n) and
// I(k) = sum a[j] sin(2 pi j k / n). sign < 0: the inverse, which returns n/2
// times the signal. Allocates nothing.
void RealFFT(int n, int sign, float* a);
} // namespace Orvik::Audio::DSP::Algorithm

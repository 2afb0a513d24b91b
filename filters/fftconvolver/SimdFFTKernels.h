#pragma once

#include <cstddef>
#include <cstdint>

namespace audiofft::simd
{
// One spectrum in split form.
struct SplitSpectrum
{
    const float* re;
    const float* im;
};

// The vector kernels of the single-precision transforms, built once for the
// SSE2 baseline and once for AVX2 with FMA.
struct Kernels
{
    // The complex DFT of m values (a power of two) in split form, in place,
    // by decimation in frequency: the result is in bit-reversed order.
    // twRe/twIm hold, for every stage of half size h, the factors
    // e^(-2 pi i j / (2h)) of 0 <= j < h at index h + j.
    void (*complexTransform)(float* re, float* im, std::size_t m, const float* twRe, const float* twIm);
    // r += a x b, bin by bin, for size bins in split form.
    void (*multiplyAccumulate)(float* rRe, float* rIm, const float* aRe, const float* aIm, const float* bRe,
                               const float* bIm, std::size_t size);
    // r = a[0] x b[0] + ... + a[count - 1] x b[count - 1], bin by bin for
    // size bins, summed from +0 in that order: to the bit what count calls of
    // multiplyAccumulate on a zeroed r give, with r loaded and stored once.
    void (*multiplyAccumulateSum)(float* rRe, float* rIm, const SplitSpectrum* a, const SplitSpectrum* b,
                                  std::size_t count, std::size_t size);
    // dstRe[n] = srcRe[order[n]] and dstIm[n] = srcIm[order[n]] for n < m:
    // the complex transform's result put in order on the way out.
    void (*gather)(float* dstRe, float* dstIm, const float* srcRe, const float* srcIm,
                   const std::uint32_t* order, std::size_t m);
    // dst[2n] = even[order[n]] and dst[2n + 1] = odd[order[n]] for n < m.
    void (*gatherInterleaved)(float* dst, const float* even, const float* odd, const std::uint32_t* order,
                              std::size_t m);
};

Kernels Sse2Kernels();
Kernels Avx2Kernels();
// AVX2 where the processor has it with FMA, SSE2 otherwise; chosen once.
const Kernels& BestKernels();
} // namespace audiofft::simd

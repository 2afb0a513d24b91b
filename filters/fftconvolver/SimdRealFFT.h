#pragma once

#include "filters/fftconvolver/AudioFFTImpl.h"
#include "filters/fftconvolver/Buffer.h"
#include "filters/fftconvolver/SimdFFTKernels.h"

#include <cstdint>
#include <vector>

namespace audiofft
{
// The real FFT of the audio thread's convolution stage, in single precision
// on vectors: a complex transform of N/2 values in split form (SSE2, or AVX2
// where the processor has it) with the real-input split around it. Init
// allocates; the transforms do not.
class SimdRealFFT : public detail::AudioFFTImpl
{
public:
    explicit SimdRealFFT(const simd::Kernels& kernels = simd::BestKernels()) : m_kernels(kernels) {}

    void Init(std::size_t size) override;
    void Fft(const float* data, float* re, float* im) override;
    void Ifft(float* data, const float* re, const float* im) override;

private:
    simd::Kernels m_kernels;
    std::size_t m_size = 0;
    // The complex transform's factors by stage, see simd::Kernels.
    fftconvolver::Buffer<float> m_twiddleRe;
    fftconvolver::Buffer<float> m_twiddleIm;
    // cos and sin of 2 pi k / N for 0 <= k <= N/4, for the real-input split.
    std::vector<float> m_halfCos;
    std::vector<float> m_halfSin;
    // The bit-reversal permutation of N/2 values: the complex transform
    // leaves bin k at m_order[k].
    std::vector<std::uint32_t> m_order;
    // The complex transform's values, in place.
    fftconvolver::Buffer<float> m_workRe;
    fftconvolver::Buffer<float> m_workIm;
};
} // namespace audiofft

#pragma once

#include "filters/fftconvolver/AudioFFTImpl.h"

#include <cstdint>
#include <vector>

namespace audiofft
{
// The real FFT of the partitioned convolver, on a radix-4 complex transform.
// It computes in double precision and converts at its edges, so that float
// spectra carry the accuracy of a double transform. Init allocates; the
// transforms do not.
class OouraFFT : public detail::AudioFFTImpl
{
public:
    void Init(std::size_t size) override;
    void Fft(const float* data, float* re, float* im) override;
    void Ifft(float* data, const float* re, const float* im) override;

private:
    std::size_t m_size = 0;
    std::vector<double> m_tables;
    // The index pairs of the bit-reversal permutation of N/2 complex values.
    std::vector<std::uint32_t> m_swaps;
    // The in-place work array of N doubles.
    std::vector<double> m_buffer;
    // The passes run in AVX vectors, to the same bits.
    bool m_avx = false;
};
} // namespace audiofft

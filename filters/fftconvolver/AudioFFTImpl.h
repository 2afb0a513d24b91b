#pragma once

#include <cstddef>

namespace audiofft::detail
{
// A real FFT back end: N float samples to N/2 + 1 complex bins in split form
// (real parts and imaginary parts in two arrays), the unscaled DFT with the
// kernel e^(-2 pi i j k / N); the inverse is scaled so that it undoes the
// forward transform.
class AudioFFTImpl
{
public:
    AudioFFTImpl() = default;
    AudioFFTImpl(const AudioFFTImpl&) = delete;
    AudioFFTImpl& operator=(const AudioFFTImpl&) = delete;
    virtual ~AudioFFTImpl() = default;

    // Prepares the transform length N, a power of two of at least 2, or 0.
    virtual void Init(std::size_t size) = 0;
    // data: N samples in; re, im: N/2 + 1 values out each.
    virtual void Fft(const float* data, float* re, float* im) = 0;
    // re, im: N/2 + 1 values in (im[0] and im[N/2] are ignored); data: N samples out.
    virtual void Ifft(float* data, const float* re, const float* im) = 0;
};
} // namespace audiofft::detail

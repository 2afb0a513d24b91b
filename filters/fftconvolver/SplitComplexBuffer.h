#pragma once

#include "filters/fftconvolver/Buffer.h"

namespace fftconvolver
{
// A complex spectrum with its real and imaginary parts in two arrays.
class SplitComplexBuffer
{
public:
    SplitComplexBuffer() = default;
    explicit SplitComplexBuffer(std::size_t size) { Resize(size); }

    std::size_t Size() const { return m_size; }
    float* Re() { return m_re.Data(); }
    const float* Re() const { return m_re.Data(); }
    float* Im() { return m_im.Data(); }
    const float* Im() const { return m_im.Data(); }

    // Resizes both parts and zeroes them.
    void Resize(std::size_t size)
    {
        m_re.Resize(size);
        m_im.Resize(size);
        m_size = size;
    }

    void Clear()
    {
        m_re.Clear();
        m_im.Clear();
        m_size = 0;
    }

    void SetZero()
    {
        m_re.SetZero();
        m_im.SetZero();
    }

    // Copies the values of another spectrum of the same size; never reallocates.
    void CopyFrom(const SplitComplexBuffer& other)
    {
        std::copy_n(other.m_re.Data(), m_re.Size(), m_re.Data());
        std::copy_n(other.m_im.Data(), m_im.Size(), m_im.Data());
    }

private:
    std::size_t m_size = 0;
    Buffer<float> m_re;
    Buffer<float> m_im;
};
} // namespace fftconvolver

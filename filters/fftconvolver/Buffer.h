#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace fftconvolver
{
// An owned array of values aligned to 16 bytes for vector arithmetic; empty
// (null data) when its size is 0. Every resize leaves the whole array zero.
template <class T> class Buffer
{
public:
    Buffer() = default;
    explicit Buffer(std::size_t size) { Resize(size); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer() { Clear(); }

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    // Reallocates only when the size changes; zeroes in every case.
    void Resize(std::size_t size)
    {
        if (size != m_size)
        {
            Clear();
            if (size > 0)
            {
                m_data = static_cast<T*>(::operator new (size * sizeof(T), std::align_val_t{Alignment}));
                m_size = size;
            }
        }
        SetZero();
    }

    void Clear()
    {
        if (m_data != nullptr)
        {
            ::operator delete (m_data, std::align_val_t{Alignment});
        }
        m_data = nullptr;
        m_size = 0;
    }

    void SetZero() { std::fill_n(m_data, m_size, T(0)); }

    void CopyFrom(const Buffer& other)
    {
        Resize(other.m_size);
        if (&other != this)
        {
            std::copy_n(other.m_data, other.m_size, m_data);
        }
    }

    // Writes source[0], source[stride], ... (count values, count <= size) to
    // the start and zeroes the rest.
    void CopyStridedAndPad(const T* source, std::size_t count, std::size_t stride)
    {
        if (stride == 1)
        {
            std::copy_n(source, count, m_data);
        }
        else
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                m_data[i] = source[i * stride];
            }
        }
        std::fill(m_data + count, m_data + m_size, T(0));
    }

    // Exchanges the storage of two buffers.
    void Swap(Buffer& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }

private:
    static constexpr std::size_t Alignment = 16;

    T* m_data = nullptr;
    std::size_t m_size = 0;
};
} // namespace fftconvolver

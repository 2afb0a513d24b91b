#pragma once

#include "foundation/containers/ICount.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Orvik::Core
{
// A ring of T values whose size is a power of two, so that positions wrap
// with a mask. position is the index of the most recently written value; the
// users of the ring advance it. Instances serve float and double delays.
template <class T> class TCircularBuffer : public virtual Containers::ICount
{
public:
    explicit TCircularBuffer(int size = 0) { SetCount(size); }

    TCircularBuffer(const TCircularBuffer& other)
        : data(Allocate(static_cast<std::uint64_t>(other.size))), position(other.position), size(other.size)
    {
        mask = size - 1;
        std::copy_n(other.data, size, data);
    }

    TCircularBuffer(TCircularBuffer&& other) noexcept
        : data(std::exchange(other.data, nullptr)), mask(other.mask), position(other.position),
          size(other.size)
    {
        other.mask = 0;
        other.position = 0;
        other.size = 0;
    }

    TCircularBuffer& operator=(TCircularBuffer other) noexcept
    {
        std::swap(data, other.data);
        std::swap(mask, other.mask);
        std::swap(position, other.position);
        std::swap(size, other.size);
        return *this;
    }

    ~TCircularBuffer() override { Free(data); }

    int GetCount() const override { return size; }

    // The size SetCount(n) gives the ring: n when n is a power of two of at
    // least 2, else the next power of two above it.
    static constexpr std::uint64_t AllocatedCount(int n)
    {
        const auto request = static_cast<std::uint64_t>(std::max(n, 0));
        return request >= 2 && std::has_single_bit(request) ? request
                                                            : std::uint64_t{1} << std::bit_width(request);
    }

    // The size becomes n when n is a power of two of at least 2, else the
    // next power of two above it: 0 gives 1, 1 gives 2, 3 gives 4. When that
    // changes the size, new storage replaces the old and the position moves
    // to 0; for numbers the new values are zeros, written here, otherwise
    // default-made.
    // A size beyond int throws std::length_error; a throw (that one, or a
    // failed allocation) leaves the ring as it was.
    void SetCount(int n) override
    {
        const std::uint64_t newSize = AllocatedCount(n);
        if (newSize > static_cast<std::uint64_t>(INT_MAX))
        {
            throw std::length_error("TCircularBuffer: size beyond int");
        }
        if (static_cast<int>(newSize) == size)
        {
            return;
        }
        T* storage = Allocate(newSize);
        Free(data);
        data = storage;
        size = static_cast<int>(newSize);
        mask = size - 1;
        position = 0;
    }

    // Zeroes every value and moves the position to 0.
    void Clear()
    {
        // Zero is all bits zero for numbers: one memset, which the sanitizers
        // check as one range rather than value by value.
        if constexpr (std::is_arithmetic_v<T>)
        {
            std::memset(data, 0, sizeof(T) * static_cast<std::size_t>(size));
        }
        else
        {
            std::fill_n(data, size, T());
        }
        position = 0;
    }

private:
    // Numbers are zeroed by writing them: every page of the ring is mapped
    // where it is made (when its owner is prepared), not where it is first
    // used (on the audio thread). Fresh pages a calloc left untouched, or
    // only read, would fault there.
    static T* Allocate(std::uint64_t n)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            void* storage = std::malloc(n * sizeof(T));
            if (storage == nullptr)
            {
                throw std::bad_alloc();
            }
            // Keeps the compiler from folding the two calls into a calloc.
            asm volatile("" : : "r"(storage) : "memory");
            std::memset(storage, 0, n * sizeof(T));
            return static_cast<T*>(storage);
        }
        else
        {
            return new T[n];
        }
    }
    static void Free(T* storage)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            std::free(storage);
        }
        else
        {
            delete[] storage;
        }
    }

public:
    T* data = nullptr;
    int mask = 0;
    int position = 0;
    int size = 0;
};
} // namespace Orvik::Core

#pragma once

#include <cstring>
#include <type_traits>

namespace Orvik::Core
{
// Copy policy of the vectors for plain data: one raw memory copy.
template <class T> class TMemoryCopier
{
    static_assert(std::is_trivially_copyable_v<T>, "raw copies need a trivially copyable element type");

public:
    // Copies n elements (nothing when n <= 0); the ranges do not overlap.
    static void Copy(T* destination, const T* source, int n)
    {
        if (n > 0)
        {
            std::memcpy(destination, source, static_cast<std::size_t>(n) * sizeof(T));
        }
    }
};
} // namespace Orvik::Core

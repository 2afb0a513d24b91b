#pragma once

namespace Orvik::Core
{
// Copy policy of the vectors for class and pointer elements: assignment of each
// element into storage whose elements are already constructed.
template <class T> class TEqualOperatorCopier
{
public:
    // Assigns n elements (nothing when n <= 0); the ranges do not overlap.
    static void Copy(T* destination, const T* source, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            destination[i] = source[i];
        }
    }
};
} // namespace Orvik::Core

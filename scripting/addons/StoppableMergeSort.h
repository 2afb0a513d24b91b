#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace Orvik::AngelScriptEngine
{
// A stable merge sort that can be stopped between two steps: less(a, b)
// tells whether a goes before b, stopped() whether the sort must end. The
// values are a permutation of the input whenever it returns (false when it
// was stopped), and a comparison that is no order at all (a script's) gives
// some order, never a read out of range.
template <class T, class Less, class Stopped>
bool StoppableMergeSort(T* values, std::size_t count, Less&& less, Stopped&& stopped)
{
    // Short runs are sorted by insertion first.
    constexpr std::size_t kRun = 16;
    for (std::size_t start = 0; start < count; start += kRun)
    {
        const std::size_t end = std::min(count, start + kRun);
        for (std::size_t i = start + 1; i < end; ++i)
        {
            T value = values[i];
            std::size_t j = i;
            for (; j > start && less(value, values[j - 1]); --j)
            {
                values[j] = values[j - 1];
            }
            values[j] = value;
        }
        if (stopped())
        {
            return false;
        }
    }
    if (count <= kRun)
    {
        return true;
    }
    const std::unique_ptr<T[]> buffer = std::make_unique_for_overwrite<T[]>(count);
    T* from = values;
    T* to = buffer.get();
    // Each pass merges from one buffer into the other; the one merged from
    // stays whole, so a stop keeps it.
    bool ended = false;
    for (std::size_t width = kRun; width < count && !ended; width *= 2)
    {
        for (std::size_t left = 0; left < count && !ended; left += 2 * width)
        {
            const std::size_t middle = std::min(count, left + width);
            const std::size_t end = std::min(count, left + 2 * width);
            std::size_t i = left;
            std::size_t j = middle;
            std::size_t k = left;
            while (i < middle && j < end && !(ended = stopped()))
            {
                to[k++] = less(from[j], from[i]) ? from[j++] : from[i++];
            }
            std::copy(from + i, from + middle, to + k);
            std::copy(from + j, from + end, to + k + (middle - i));
        }
        if (!ended)
        {
            std::swap(from, to);
        }
    }
    if (from != values)
    {
        std::copy(from, from + count, values);
    }
    return !ended;
}
} // namespace Orvik::AngelScriptEngine

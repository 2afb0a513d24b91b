#include "dsp/SortMIDIEventsByTime.h"

#include <algorithm>

namespace Orvik::Audio::MIDI
{
namespace
{
// Length of the runs sorted by insertion before merging starts.
constexpr int kRun = 8;

// A stable bottom-up merge sort whose merges go through a fixed cache on the
// stack when one of the two runs fits in it, and otherwise merge in place by
// rotations (which split the problem until the parts fit).
template <int CacheSize> class CMIDIEventSorter
{
public:
    explicit CMIDIEventSorter(CMIDIEvent* events) : m_events(events) {}

    void Sort(int count)
    {
        for (int first = 0; first < count; first += kRun)
        {
            InsertionSort(first, std::min(first + kRun, count));
        }
        for (int width = kRun; width < count; width *= 2)
        {
            for (int first = 0; first + width < count; first += 2 * width)
            {
                Merge(first, first + width, std::min(first + 2 * width, count));
            }
        }
    }

private:
    static bool Before(const CMIDIEvent& a, const CMIDIEvent& b) { return CompareMIDIEventTimes(a, b); }

    void InsertionSort(int first, int last)
    {
        for (int i = first + 1; i < last; ++i)
        {
            if (!Before(m_events[i], m_events[i - 1]))
            {
                continue;
            }
            const CMIDIEvent moving = m_events[i];
            int j = i;
            for (; j > first && Before(moving, m_events[j - 1]); --j)
            {
                m_events[j] = m_events[j - 1];
            }
            m_events[j] = moving;
        }
    }

    // Merges the sorted ranges [first, middle) and [middle, last).
    void Merge(int first, int middle, int last)
    {
        if (first >= middle || middle >= last || !Before(m_events[middle], m_events[middle - 1]))
        {
            return;
        }
        const int left = middle - first;
        const int right = last - middle;
        if (left <= CacheSize)
        {
            MergeLeftCached(first, middle, last);
        }
        else if (right <= CacheSize)
        {
            MergeRightCached(first, middle, last);
        }
        else
        {
            MergeByRotation(first, middle, last);
        }
    }

    // The left run goes to the cache and is merged forwards.
    void MergeLeftCached(int first, int middle, int last)
    {
        const int left = middle - first;
        std::copy_n(m_events + first, left, m_cache);
        int a = 0;
        int b = middle;
        int out = first;
        while (a < left && b < last)
        {
            // On equal times the left event goes first: stability.
            m_events[out++] = Before(m_events[b], m_cache[a]) ? m_events[b++] : m_cache[a++];
        }
        std::copy(m_cache + a, m_cache + left, m_events + out);
    }

    // The right run goes to the cache and is merged backwards.
    void MergeRightCached(int first, int middle, int last)
    {
        const int right = last - middle;
        std::copy_n(m_events + middle, right, m_cache);
        int a = middle - 1;
        int b = right - 1;
        int out = last - 1;
        while (a >= first && b >= 0)
        {
            // On equal times the right event stays behind: stability.
            m_events[out--] = Before(m_cache[b], m_events[a]) ? m_events[a--] : m_cache[b--];
        }
        std::copy_backward(m_cache, m_cache + (b + 1), m_events + out + 1);
    }

    // Splits both runs around a pivot, rotates the middle parts into place
    // and merges the two halves that result.
    void MergeByRotation(int first, int middle, int last)
    {
        CMIDIEvent* events = m_events;
        int leftCut = 0;
        int rightCut = 0;
        if (middle - first > last - middle)
        {
            leftCut = first + (middle - first) / 2;
            rightCut = static_cast<int>(
                std::lower_bound(events + middle, events + last, events[leftCut], Before) - events);
        }
        else
        {
            rightCut = middle + (last - middle) / 2;
            leftCut = static_cast<int>(
                std::upper_bound(events + first, events + middle, events[rightCut], Before) - events);
        }
        std::rotate(events + leftCut, events + middle, events + rightCut);
        const int newMiddle = leftCut + (rightCut - middle);
        Merge(first, leftCut, newMiddle);
        Merge(newMiddle, rightCut, last);
    }

    CMIDIEvent* m_events;
    CMIDIEvent m_cache[CacheSize];
};

template <int CacheSize> void SortWithCache(CMIDIEvent* events, int count)
{
    CMIDIEventSorter<CacheSize>(events).Sort(count);
}
} // namespace

void SortMIDIEventsByTime(CMIDIEvent* events, int count)
{
    if (events == nullptr || count <= 0)
    {
        return;
    }
    if (count < 64)
    {
        SortWithCache<64>(events, count);
    }
    else if (count < 256)
    {
        SortWithCache<256>(events, count);
    }
    else
    {
        SortWithCache<512>(events, count);
    }
}
} // namespace Orvik::Audio::MIDI

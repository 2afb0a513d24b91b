/*
 * Does the size, index and time arithmetic for histories kept in power-of-two rings, with no state
 * of its own. GetSweptCapacity picks a size, ReadSweptField loads stored numbers, CheckSweptState
 * judges whether they fit together, and LocateSweptTime finds the samples around a past moment.
 * LocateSweptTime does not check its arguments: it relies on a valid ring with at least two
 * samples.
 */
#include "math/SweptRing.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TStdContainerDeSerializer.h"

#include <bit>
#include <cmath>

namespace Orvik::Math
{
namespace
{
// found is the outcome of a read already made; value is a reference, so it shows what that read
// stored whatever order the caller's arguments are evaluated in.
template <class T> bool ReadOrReset(const Serialization::IReadDataStream& stream, bool found, T& value)
{
    if (!found && !stream.GetFlag())
    {
        value = T(0);
    }
    return found;
}
} // namespace

int GetSweptMaxCapacity()
{
    return Serialization::kMaxContainerCount;
}

int GetSweptCapacity(unsigned n)
{
    const auto maxCapacity = static_cast<unsigned>(GetSweptMaxCapacity());
    // Capping first keeps n below 2^31, so the shift at the end is at most 31 places.
    if (n >= maxCapacity)
    {
        return static_cast<int>(maxCapacity);
    }
    if (n >= 2 && std::has_single_bit(n))
    {
        return static_cast<int>(n);
    }
    return static_cast<int>(1u << std::bit_width(n));
}

ESweptState CheckSweptState(int valuesCount, int timesCount, int mask, int currentIndex, int pointsCount)
{
    const int capacity = valuesCount;
    if (timesCount != capacity)
    {
        return ESweptState::Inconsistent;
    }
    // A ring of 8 needs mask 7: a power of two less 1 has all its low bits set, so the AND wraps
    // counters without gaps.
    if (capacity == 0 ? mask != 0
                      : capacity - 1 != mask || !std::has_single_bit(static_cast<unsigned>(capacity)))
    {
        return ESweptState::Inconsistent;
    }
    // Slot -1 stands for no newest sample and passes only with a count of 0.
    if (pointsCount < 0 || pointsCount > capacity || currentIndex < -1 || currentIndex > mask ||
        (pointsCount > 0 && currentIndex < 0))
    {
        return ESweptState::OutOfRange;
    }
    return ESweptState::Valid;
}

bool LocateSweptTime(const double* times, int mask, int currentIndex, int pointsCount, double pointsPerSecond,
                     double t, CSweptSpan& span)
{
    // With mask 7, newest 1 and 4 samples, oldest is -2, and counters -2 to 1 name slots 6, 7, 0
    // and 1. If those hold times 0, 0.1, 0.2 and 0.3, then t = -0.25 at 10 points per second
    // predicts counter -1; the target 0.05 lies before its time, so k steps back to -2, giving
    // slots 6 and 7 at weight 0.5.
    const int newest = currentIndex;
    const int oldest = newest - pointsCount + 1;
    const double target = times[newest & mask] + t;
    // The predicted counter, bounded in floating point before it becomes an
    // integer (a NaN or huge product would not convert); it lies from the
    // oldest to the second newest sample.
    double offset = std::trunc(t * pointsPerSecond + 0.5);
    // Written as a negation so that a NaN also lands on the oldest sample.
    if (!(offset >= oldest - newest))
    {
        offset = oldest - newest;
    }
    if (offset > -1.0)
    {
        offset = -1.0;
    }
    int k = newest + static_cast<int>(offset);
    // Stopping at newest - 1 keeps k + 1 a valid sample for the end of the span.
    while (k < newest - 1 && times[(k + 1) & mask] <= target)
    {
        ++k;
    }
    while (k >= oldest && target < times[k & mask])
    {
        --k;
    }
    if (k < oldest)
    {
        return false;
    }
    span.first = k & mask;
    span.second = (k + 1) & mask;
    const double t0 = times[span.first];
    span.weight = (target - t0) / (times[span.second] - t0);
    return true;
}

bool ReadSweptField(const Serialization::IReadDataStream& stream, const char* name, int& value)
{
    return ReadOrReset(stream, stream.ReadInt(name, value), value);
}

bool ReadSweptField(const Serialization::IReadDataStream& stream, const char* name, double& value)
{
    return ReadOrReset(stream, stream.ReadDouble(name, value), value);
}
} // namespace Orvik::Math

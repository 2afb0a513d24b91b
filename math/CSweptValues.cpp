/*
 * Keeps timestamped samples in two parallel arrays, one of times and one of values, that share a
 * slot index and wrap it by masking. AddPoint advances the newest slot and refreshes the measured
 * sampling rate; Evaluate hands that rate and the ring state to LocateSweptTime, which names two
 * slots and a weight to blend. A default-constructed object has no slots, so SetCapacity or a
 * loaded history must come before AddPoint. DeSerialize fills a scratch copy and commits it
 * through AssignFrom.
 */
#include "math/CSweptValues.h"

#include "math/SweptRing.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TDynamicVectorDeSerializer.h"
#include "foundation/serialization/TVectorSerializer.h"

#include <algorithm>
#include <cmath>

namespace Orvik::Math
{
CSweptValues::CSweptValues()
    : m_defaultValue(0.0), m_currentIndex(-1), m_mask(0), m_pointsCount(0), m_duration(0.0),
      m_pointsPerSecond(0.0)
{
}

CSweptValues::CSweptValues(const CSweptValues& other)
    : m_defaultValue(other.m_defaultValue), m_values(other.m_values), m_times(other.m_times),
      m_currentIndex(other.m_currentIndex), m_mask(other.m_mask), m_pointsCount(other.m_pointsCount),
      m_duration(other.m_duration), m_pointsPerSecond(other.m_pointsPerSecond)
{
}

void CSweptValues::SetConstantValue(double value)
{
    m_defaultValue = value;
}

void CSweptValues::SetCapacity(unsigned n)
{
    const int capacity = GetSweptCapacity(n);
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_values.SetSize(capacity, true);
    m_times.SetSize(capacity, true);
    // Serialize writes both rings whole, so slots without a sample hold zeros instead of
    // leftovers. m_pointsCount and m_currentIndex tell which slots are in use.
    std::fill_n(m_values.GetData(), capacity, 0.0);
    std::fill_n(m_times.GetData(), capacity, 0.0);
    m_pointsCount = 0;
    // Masking wraps an index correctly only while the capacity is a power of two: with 8 slots the
    // mask is 7, and slot 7 + 1 = 8 becomes 0.
    m_mask = capacity - 1;
    // -1 marks an empty ring and makes the first AddPoint land in slot 0.
    m_currentIndex = -1;
}

bool CSweptValues::AddPoint(double time, double value)
{
    const int capacity = m_times.GetCount();
    if (capacity == 0)
    {
        return false;
    }
    double* times = m_times.GetData();
    // The negated greater-than matters: time <= newest would be false for a NaN and let it in
    // after an existing sample.
    if (m_currentIndex != -1 && !(time > times[m_currentIndex & m_mask]))
    {
        return false;
    }
    // The count stops at the capacity; from then on each new sample takes the slot of the oldest.
    m_pointsCount = std::min(m_pointsCount + 1, capacity);
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    m_values.GetData()[m_currentIndex] = value;
    times[m_currentIndex] = time;
    if (m_pointsCount > 1)
    {
        // The mask also wraps negative indices: with 8 full slots and the newest in slot 1, 1 - 8
        // + 1 = -6, and -6 & 7 = 2. Eight samples span seven intervals, so times from 0.0 to 0.7
        // give 7 / 0.7 = 10 per second.
        const double oldest = times[(m_currentIndex - m_pointsCount + 1) & m_mask];
        m_pointsPerSecond = (m_pointsCount - 1) / (times[m_currentIndex] - oldest);
    }
    return true;
}

void CSweptValues::SetDuration(double seconds)
{
    // NaN compares unequal to everything, so the inequality alone would store it.
    if (!std::isnan(seconds) && seconds != m_duration)
    {
        m_duration = seconds;
    }
}

int CSweptValues::GetCapacity() const
{
    return m_values.GetCount();
}

int CSweptValues::GetPointsCount() const
{
    return m_pointsCount;
}

int CSweptValues::GetCurrentIndex() const
{
    return m_currentIndex;
}

double CSweptValues::GetDuration() const
{
    return m_duration;
}

double CSweptValues::GetPointsPerSecond() const
{
    return m_pointsPerSecond;
}

double CSweptValues::GetDefaultValue() const
{
    return m_defaultValue;
}

double CSweptValues::Evaluate(double t) const
{
    if (m_pointsCount == 0)
    {
        return m_defaultValue;
    }
    const double* values = m_values.GetData();
    if (t >= 0.0)
    {
        return values[m_currentIndex];
    }
    CSweptSpan span{};
    // A single sample leaves nothing to interpolate, so a past moment then gives the default
    // value.
    if (m_pointsCount == 1 || !LocateSweptTime(m_times.GetData(), m_mask, m_currentIndex, m_pointsCount,
                                               m_pointsPerSecond, t, span))
    {
        return m_defaultValue;
    }
    const double v0 = values[span.first];
    // Weight 0 gives the first slot and 1 the second; 0.25 between 4 and 8 gives 0.25 * 4 + 4 = 5.
    return span.weight * (values[span.second] - v0) + v0;
}

IFunction* CSweptValues::Clone() const
{
    return new CSweptValues(*this);
}

const char* CSweptValues::GetTypeId() const
{
    return Runtime::TTypeIdentity<CSweptValues>::Id;
}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = 1;
    // Each later write stands to the left of && result, so it still runs after an earlier failure
    // and the stream gets every field.
    bool result = stream.WriteInt("version", version);
    result =
        stream.WriteObject("values", Serialization::TVectorSerializer<CDoubleVector>(m_values, "value")) &&
        result;
    result = stream.WriteObject("times", Serialization::TVectorSerializer<CDoubleVector>(m_times, "time")) &&
             result;
    result = stream.WriteInt("currentIndex", m_currentIndex) && result;
    result = stream.WriteInt("mask", m_mask) && result;
    result = stream.WriteInt("pointsCount", m_pointsCount) && result;
    result = stream.WriteDouble("duration", m_duration) && result;
    result = stream.WriteDouble("pointsPerSecond", m_pointsPerSecond) && result;
    result = stream.WriteDouble("defaultValue", m_defaultValue) && result;
    return result;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::TDynamicVectorDeSerializer;
    const bool partial = stream.GetFlag();
    // Everything is read into a copy, which replaces this history only once
    // it is known to be sound.
    CSweptValues read(*this);
    int version = 0;
    bool result = stream.ReadInt("version", version);
    TDynamicVectorDeSerializer<CDoubleVector> values(read.m_values, "value");
    result = stream.ReadObject("values", values) && result;
    TDynamicVectorDeSerializer<CDoubleVector> times(read.m_times, "time");
    result = stream.ReadObject("times", times) && result;
    if (values.HasInvalidCount() || times.HasInvalidCount())
    {
        return false;
    }
    result = ReadSweptField(stream, "currentIndex", read.m_currentIndex) && result;
    result = ReadSweptField(stream, "mask", read.m_mask) && result;
    result = ReadSweptField(stream, "pointsCount", read.m_pointsCount) && result;
    result = ReadSweptField(stream, "duration", read.m_duration) && result;
    result = ReadSweptField(stream, "pointsPerSecond", read.m_pointsPerSecond) && result;
    result = ReadSweptField(stream, "defaultValue", read.m_defaultValue) && result;

    switch (CheckSweptState(read.m_values.GetCount(), read.m_times.GetCount(), read.m_mask,
                            read.m_currentIndex, read.m_pointsCount))
    {
    case ESweptState::OutOfRange:
        return false;
    case ESweptState::Inconsistent:
        // Rings, position fields and default value return to their empty state, while the duration
        // and rate in the scratch copy are kept.
        read.m_values.SetSize(0, true);
        read.m_times.SetSize(0, true);
        read.m_currentIndex = -1;
        read.m_mask = 0;
        read.m_pointsCount = 0;
        read.m_defaultValue = 0.0;
        AssignFrom(read);
        return partial;
    case ESweptState::Valid:
        break;
    }
    AssignFrom(read);
    // A valid state is committed even if a field failed to read; the partial flag decides whether
    // that counts as success.
    return result || partial;
}

// Stands in for the deleted assignment operator, for DeSerialize alone. A new field must be added
// here and in the copy constructor, or reloading or cloning loses it.
void CSweptValues::AssignFrom(const CSweptValues& other)
{
    m_defaultValue = other.m_defaultValue;
    m_values = other.m_values;
    m_times = other.m_times;
    m_currentIndex = other.m_currentIndex;
    m_mask = other.m_mask;
    m_pointsCount = other.m_pointsCount;
    m_duration = other.m_duration;
    m_pointsPerSecond = other.m_pointsPerSecond;
}
} // namespace Orvik::Math

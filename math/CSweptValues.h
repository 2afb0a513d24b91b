#pragma once

#include "math/IFunction.h"
#include "math/ISetConstantValue.h"

#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TMemoryCopier.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// The recent history of a value as a curve of time: a ring of (time, value)
// samples. Evaluated at t <= 0 it gives the value -t seconds before the newest
// sample, interpolated linearly between samples; at t >= 0 the newest value;
// where no sample covers the moment, the default value.
//
// The owner sets the capacity, then adds one sample per tick. No lock: adding,
// resizing and evaluating are kept apart by the owner; Evaluate only reads.
class CSweptValues : public virtual IFunction, public virtual ISetConstantValue
{
public:
    // Capacity 0: no sample can be added before SetCapacity.
    CSweptValues();
    CSweptValues(const CSweptValues& other);
    CSweptValues& operator=(const CSweptValues&) = delete;

    // Sets the default value.
    void SetConstantValue(double value) override;
    // Empties the history and sizes the ring for n samples (see
    // GetSweptCapacity: 0 gives 1, 5 gives 8).
    void SetCapacity(unsigned n);
    // Appends a sample, overwriting the oldest when the ring is full. False,
    // with nothing stored, when the time is not later than the newest sample's
    // (so also for a NaN time) or when the capacity is 0.
    bool AddPoint(double time, double value);
    // The length of history the owner asked for, in seconds; stored, not used
    // by the evaluation. A NaN is not stored.
    void SetDuration(double seconds);

    int GetCapacity() const;
    int GetPointsCount() const;
    int GetCurrentIndex() const;
    double GetDuration() const;
    // The sampling rate over the valid samples, 0 before there are two.
    double GetPointsPerSecond() const;
    double GetDefaultValue() const;

    double Evaluate(double t) const override;
    IFunction* Clone() const override;
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A stored history whose rings disagree in size or with the mask reloads
    // empty, with the partial flag as result. One whose counts or newest slot
    // fall outside its rings, or whose ring counts are out of bounds, is
    // refused: false, with the history left as it was.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using CDoubleVector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    void AssignFrom(const CSweptValues& other);

    double m_defaultValue;
    CDoubleVector m_values;
    CDoubleVector m_times;
    int m_currentIndex;
    int m_mask;
    int m_pointsCount;
    double m_duration;
    double m_pointsPerSecond;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CSweptValues>
{
    static constexpr const char* Id = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
};
} // namespace Orvik::Runtime

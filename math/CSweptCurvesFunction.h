#pragma once

#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"
#include "foundation/core/TMemoryCopier.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// The recent history of a curve as a surface of time and x: a ring of
// (time, curve) samples. Evaluated at (t, x) with t <= 0 it gives, at x, the
// curve -t seconds before the newest one, interpolated linearly in time
// between the two stored curves around that moment; at t >= 0 the newest
// curve at x; where no sample covers the moment, the default function at x.
//
// It owns its curves (clones of those it is given) and its default function.
// No lock: adding, resizing and evaluating are kept apart by the owner.
class CSweptCurvesFunction : public virtual IBinaryFunction
{
public:
    // Capacity 0, a default function of constant 0.
    CSweptCurvesFunction();
    CSweptCurvesFunction(const CSweptCurvesFunction& other);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;
    ~CSweptCurvesFunction() override;

    // Keeps a clone of the function as the default function.
    void SetDefaultFunction(const IFunction& function);
    // Deletes every curve, then empties the history and sizes the ring for n
    // samples as CSweptValues does.
    void SetCapacity(unsigned n);
    // Appends a clone of the curve, deleting the curve it overwrites. False,
    // with nothing stored, when the time is not later than the newest
    // sample's (so also for a NaN time) or when the capacity is 0.
    bool AddCurve(double time, const IFunction& curve);
    // The length of history the owner asked for, in seconds; stored only.
    void SetDuration(double seconds);

    int GetCapacity() const;
    int GetPointsCount() const;
    int GetCurrentIndex() const;
    double GetDuration() const;
    double GetPointsPerSecond() const;
    const IFunction& GetDefaultFunction() const;

    // An empty curve slot (possible in a stored history) evaluates as the
    // default function.
    double Evaluate(double t, double x) const override;
    IBinaryFunction* Clone() const override;
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A stored history whose rings disagree in size or with the mask reloads
    // empty, with the partial flag as result. One whose counts or newest slot
    // fall outside its rings, or whose ring counts are out of bounds, is
    // refused: false, with the history left as it was. A stored default
    // function that is null reads as a constant 0.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using CCurveVector =
        Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
    using CDoubleVector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    void DeleteCurves();
    double EvaluateCurve(int slot, double x) const;

    IFunction* m_defaultFunction;
    CCurveVector m_values;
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
template <> struct TTypeIdentity<Math::CSweptCurvesFunction>
{
    static constexpr const char* Id = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
};
} // namespace Orvik::Runtime

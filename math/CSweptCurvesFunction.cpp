/*
 * Keeps a history of curves in a ring of slots and evaluates it as a surface of time and x. The
 * curves and their times lie in parallel vectors; m_currentIndex is the slot of the newest curve
 * and m_mask wraps slot numbers. SetCapacity has to come before AddCurve, which refuses curves
 * while there are no slots. Evaluate gives the newest curve for a time of zero or more, blends two
 * stored curves for an earlier one, and falls back to the default function. Loading builds a new
 * state beside the old one and checks it before replacing anything.
 */
#include "math/CSweptCurvesFunction.h"

#include "math/CConstantFunction.h"
#include "math/SweptRing.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TDynamicVectorDeSerializer.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TVectorSerializer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvik::Math
{
namespace
{
// One stored curve slot being read. It starts with a clone of the slot's
// current curve, which a stored curve of the same class is read into; another
// class replaces it with a new object of that class (the clone stays with the
// caller, who owns it).
class CCurveReader : public Serialization::IDeSerialize
{
public:
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::TRuntimeDeSerializer<IFunction> reader(&m_curve);
        // The outcome is kept for each slot, because the pointer alone cannot tell a clone that
        // was read into from one left untouched.
        m_read = reader.DeSerialize(stream);
        return m_read;
    }

    IFunction* m_curve = nullptr;
    bool m_read = false;
};

using CReaderVector =
    Core::TDynamicVector<CCurveReader, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
using CCurveList = std::vector<std::unique_ptr<IFunction>>;

std::unique_ptr<IFunction> CloneOf(const IFunction* curve)
{
    return std::unique_ptr<IFunction>(curve != nullptr ? curve->Clone() : nullptr);
}
} // namespace

CSweptCurvesFunction::CSweptCurvesFunction()
    : m_defaultFunction(new CConstantFunction(0.0)), m_currentIndex(-1), m_mask(0), m_pointsCount(0),
      m_duration(0.0), m_pointsPerSecond(0.0)
{
}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : m_defaultFunction(other.m_defaultFunction->Clone()), m_values(other.m_values), m_times(other.m_times),
      m_currentIndex(other.m_currentIndex), m_mask(other.m_mask), m_pointsCount(other.m_pointsCount),
      m_duration(other.m_duration), m_pointsPerSecond(other.m_pointsPerSecond)
{
    // m_values still holds the other object's pointers here. Each must become a clone, or both
    // destructors would delete the same curves.
    IFunction** curves = m_values.GetData();
    for (int i = 0; i < m_values.GetCount(); ++i)
    {
        curves[i] = curves[i] != nullptr ? curves[i]->Clone() : nullptr;
    }
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    DeleteCurves();
    delete m_defaultFunction;
}

void CSweptCurvesFunction::SetDefaultFunction(const IFunction& function)
{
    // Cloned before the delete, because the argument may be the current default itself, as
    // GetDefaultFunction returns it.
    IFunction* clone = function.Clone();
    delete m_defaultFunction;
    m_defaultFunction = clone;
}

void CSweptCurvesFunction::SetCapacity(unsigned n)
{
    // The vector holds plain pointers, so the curves must be deleted before the resize drops them.
    // The rate is left alone: Evaluate uses it only with two or more curves, and AddCurve has set
    // it anew by then.
    DeleteCurves();
    const int capacity = GetSweptCapacity(n);
    m_values.SetSize(0, true);
    m_times.SetSize(0, true);
    m_values.SetSize(capacity, true);
    m_times.SetSize(capacity, true);
    // Empty slots must be null, since AddCurve deletes what a slot holds before storing into it.
    std::fill_n(m_values.GetData(), capacity, nullptr);
    std::fill_n(m_times.GetData(), capacity, 0.0);
    m_pointsCount = 0;
    m_mask = capacity - 1;
    m_currentIndex = -1;
}

bool CSweptCurvesFunction::AddCurve(double time, const IFunction& curve)
{
    const int capacity = m_times.GetCount();
    if (capacity == 0)
    {
        return false;
    }
    double* times = m_times.GetData();
    // Times must rise strictly from curve to curve. The negated test also refuses a NaN time, for
    // which a plain <= would be false.
    if (m_currentIndex != -1 && !(time > times[m_currentIndex & m_mask]))
    {
        return false;
    }
    // Cloned before any member changes, so an exception from Clone leaves the history as it was.
    // It also lets the caller pass the very curve that is about to be overwritten.
    IFunction* clone = curve.Clone();
    m_pointsCount = std::min(m_pointsCount + 1, capacity);
    // From -1 the first curve goes to slot 0; with four slots, slot 3 is followed by 4 & 3 = 0.
    m_currentIndex = (m_currentIndex + 1) & m_mask;
    IFunction*& slot = m_values.GetData()[m_currentIndex];
    // In a full ring this is the oldest curve; in a slot not yet used it is null.
    delete slot;
    slot = clone;
    times[m_currentIndex] = time;
    if (m_pointsCount > 1)
    {
        // With four slots, all filled, and the newest in slot 1, this is (1 - 4 + 1) & 3 = -2 & 3
        // = 2, the slot that will be overwritten next.
        const double oldest = times[(m_currentIndex - m_pointsCount + 1) & m_mask];
        // Counts the intervals, not the curves: five curves over a time of 2 give 4 / 2 = 2.
        m_pointsPerSecond = (m_pointsCount - 1) / (times[m_currentIndex] - oldest);
    }
    return true;
}

void CSweptCurvesFunction::SetDuration(double seconds)
{
    m_duration = seconds;
}

int CSweptCurvesFunction::GetCapacity() const
{
    return m_values.GetCount();
}

int CSweptCurvesFunction::GetPointsCount() const
{
    return m_pointsCount;
}

int CSweptCurvesFunction::GetCurrentIndex() const
{
    return m_currentIndex;
}

double CSweptCurvesFunction::GetDuration() const
{
    return m_duration;
}

double CSweptCurvesFunction::GetPointsPerSecond() const
{
    return m_pointsPerSecond;
}

const IFunction& CSweptCurvesFunction::GetDefaultFunction() const
{
    return *m_defaultFunction;
}

double CSweptCurvesFunction::Evaluate(double t, double x) const
{
    if (m_pointsCount == 0)
    {
        return m_defaultFunction->Evaluate(x);
    }
    // Nothing is newer than the current curve, so no search is needed.
    if (t >= 0.0)
    {
        return EvaluateCurve(m_currentIndex, x);
    }
    CSweptSpan span{};
    // A single curve has no neighbour to blend with, so an earlier time gets the default function,
    // as does a time for which no span is found.
    if (m_pointsCount == 1 || !LocateSweptTime(m_times.GetData(), m_mask, m_currentIndex, m_pointsCount,
                                               m_pointsPerSecond, t, span))
    {
        return m_defaultFunction->Evaluate(x);
    }
    const double c0 = EvaluateCurve(span.first, x);
    // Linear blend: curve values 10 and 20 with weight 0.25 give 0.25 * (20 - 10) + 10 = 12.5.
    return span.weight * (EvaluateCurve(span.second, x) - c0) + c0;
}

IBinaryFunction* CSweptCurvesFunction::Clone() const
{
    return new CSweptCurvesFunction(*this);
}

const char* CSweptCurvesFunction::GetTypeId() const
{
    return Runtime::TTypeIdentity<CSweptCurvesFunction>::Id;
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The ring is stored slot by slot together with its index and mask, so loading needs no
    // reordering. Each write stands before its && so that one failure does not skip the later
    // fields.
    const int version = 1;
    bool result = stream.WriteInt("version", version);
    result =
        stream.WriteObject("values", Serialization::TVectorSerializer<CCurveVector>(m_values, "value")) &&
        result;
    result = stream.WriteObject("times", Serialization::TVectorSerializer<CDoubleVector>(m_times, "time")) &&
             result;
    result = stream.WriteInt("currentIndex", m_currentIndex) && result;
    result = stream.WriteInt("mask", m_mask) && result;
    result = stream.WriteInt("pointsCount", m_pointsCount) && result;
    result = stream.WriteDouble("duration", m_duration) && result;
    result = stream.WriteDouble("pointsPerSecond", m_pointsPerSecond) && result;
    result = stream.WriteObject("defaultValue", Serialization::CTypeSerializer(m_defaultFunction)) && result;
    return result;
}

// An invalid count or an out-of-range state returns false and leaves this history unchanged. An
// inconsistent state empties it, and a valid one replaces it.
bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::TDynamicVectorDeSerializer;
    const bool partial = stream.GetFlag();
    int version = 0;
    stream.ReadInt("version", version);

    // Everything is read into new objects and copies, which replace this
    // history's only once the whole is known to be sound. The curves are read
    // over clones of the current ones.
    const int oldCount = m_values.GetCount();
    const IFunction* const* oldCurves = m_values.GetData();
    // Owns the clones while the readers hold plain pointers to them, so it must outlive their use.
    CCurveList clones(oldCount);
    CReaderVector readers;
    readers.SetSize(oldCount, true);
    for (int i = 0; i < oldCount; ++i)
    {
        clones[i] = CloneOf(oldCurves[i]);
        readers.GetData()[i].m_curve = clones[i].get();
    }
    TDynamicVectorDeSerializer<CReaderVector> valuesReader(readers, "value");
    const bool curvesRead = stream.ReadObject("values", valuesReader);
    if (valuesReader.HasInvalidCount())
    {
        return false;
    }
    // A slot read from the stream takes the curve read; any other keeps its
    // current curve.
    const int newCount = readers.GetCount();
    CCurveList curves(newCount);
    for (int i = 0; i < newCount; ++i)
    {
        const CCurveReader& reader = readers.GetData()[i];
        IFunction* clone = i < oldCount ? clones[i].get() : nullptr;
        // Another pointer than the clone's means that the reader made a new object, which has no
        // owner until this slot takes it.
        if (reader.m_curve != nullptr && reader.m_curve != clone)
        {
            curves[i].reset(reader.m_curve);
        }
        else if (reader.m_read && reader.m_curve != nullptr)
        {
            // The clone was read in place, so its ownership just moves on.
            curves[i] = std::move(clones[i]);
        }
        else if (i < oldCount)
        {
            // A failed read may have changed the clone in part, so a fresh one is taken from the
            // untouched curve. A new slot with nothing read stays null.
            curves[i] = CloneOf(oldCurves[i]);
        }
    }

    CDoubleVector times(m_times);
    TDynamicVectorDeSerializer<CDoubleVector> timesReader(times, "time");
    const bool timesRead = stream.ReadObject("times", timesReader);
    if (timesReader.HasInvalidCount())
    {
        return false;
    }
    // A complete stream without times stands for no times at all; a partial one keeps the current
    // ones.
    if (!timesRead && !partial)
    {
        times.SetSize(0, true);
    }

    // Locals take the values so that the early returns below leave the members alone.
    int currentIndex = m_currentIndex;
    int mask = m_mask;
    int pointsCount = m_pointsCount;
    double duration = m_duration;
    double pointsPerSecond = m_pointsPerSecond;
    bool result = curvesRead && timesRead;
    result = ReadSweptField(stream, "currentIndex", currentIndex) && result;
    result = ReadSweptField(stream, "mask", mask) && result;
    result = ReadSweptField(stream, "pointsCount", pointsCount) && result;
    result = ReadSweptField(stream, "duration", duration) && result;
    result = ReadSweptField(stream, "pointsPerSecond", pointsPerSecond) && result;

    std::unique_ptr<IFunction> original(m_defaultFunction->Clone());
    IFunction* readDefault = original.get();
    Serialization::TRuntimeDeSerializer<IFunction> defaultReader(&readDefault);
    const bool defaultRead = stream.ReadObject("defaultValue", defaultReader);
    // If the reader put another object in place, original still deletes the clone; otherwise it
    // gives the clone up, so that it has one owner.
    std::unique_ptr<IFunction> defaultFunction(readDefault != original.get() ? readDefault
                                                                             : original.release());
    if (!defaultRead)
    {
        // The clone that was read into is dropped here, since a failed read may have left it half
        // changed.
        defaultFunction.reset(partial ? m_defaultFunction->Clone() : new CConstantFunction(0.0));
    }
    else if (defaultFunction == nullptr)
    {
        // A default stored as null becomes a constant 0, because m_defaultFunction is dereferenced
        // without a test.
        defaultFunction = std::make_unique<CConstantFunction>(0.0);
    }
    result = defaultRead && result;

    switch (
        CheckSweptState(curvesRead ? newCount : oldCount, times.GetCount(), mask, currentIndex, pointsCount))
    {
    case ESweptState::OutOfRange:
        return false;
    case ESweptState::Inconsistent:
        // The history becomes empty with a constant 0 as default, but the duration and rate just
        // read are kept.
        DeleteCurves();
        m_values.SetSize(0, true);
        m_times.SetSize(0, true);
        m_currentIndex = -1;
        m_mask = 0;
        m_pointsCount = 0;
        m_duration = duration;
        m_pointsPerSecond = pointsPerSecond;
        delete m_defaultFunction;
        m_defaultFunction = new CConstantFunction(0.0);
        return partial;
    case ESweptState::Valid:
        break;
    }
    // The old curves go only now, after the check has passed; release hands each new one to the
    // vector.
    if (curvesRead)
    {
        DeleteCurves();
        m_values.SetSize(newCount, true);
        for (int i = 0; i < newCount; ++i)
        {
            m_values.GetData()[i] = curves[i].release();
        }
    }
    m_times = times;
    m_currentIndex = currentIndex;
    m_mask = mask;
    m_pointsCount = pointsCount;
    m_duration = duration;
    m_pointsPerSecond = pointsPerSecond;
    delete m_defaultFunction;
    m_defaultFunction = defaultFunction.release();
    // A partial stream succeeds even with fields absent; a complete one needs each read to
    // succeed.
    return result || partial;
}

void CSweptCurvesFunction::DeleteCurves()
{
    IFunction** curves = m_values.GetData();
    for (int i = 0; i < m_values.GetCount(); ++i)
    {
        delete curves[i];
        // Cleared so that a later call, or AddCurve, does not delete the same curve again.
        curves[i] = nullptr;
    }
}

double CSweptCurvesFunction::EvaluateCurve(int slot, double x) const
{
    const IFunction* curve = m_values.GetData()[slot];
    // The default function stands in for an empty slot, so a blend can mix it with a stored curve.
    return curve != nullptr ? curve->Evaluate(x) : m_defaultFunction->Evaluate(x);
}
} // namespace Orvik::Math

#pragma once

#include "foundation/containers/ICount.h"
#include "foundation/containers/IValueVector.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TMemoryCopier.h"

namespace Orvik::Audio::DSP
{
// The growable vector of parameter values: snapshots and variation rows.
// No range checks: callers index within the count. Resizing keeps the first
// values; the storage shrinks only when asked to, so owners reserve it at
// set-up and the audio thread only changes counts within it.
class CDynamicParamsValues : public virtual Containers::IValueVector<double>,
                             public virtual Containers::ICount
{
public:
    using Values = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    // count values copied from values when given, else unset until written.
    explicit CDynamicParamsValues(int count = 0, const double* values = nullptr) : m_values(count, values) {}
    CDynamicParamsValues(const CDynamicParamsValues& other)
        : IConstCount(), IConstValueVector<double>(), IValueVector<double>(), ICount(),
          m_values(other.m_values)
    {
    }
    CDynamicParamsValues& operator=(const CDynamicParamsValues& other)
    {
        m_values = other.m_values;
        return *this;
    }

    int GetCount() const override { return m_values.GetCount(); }
    double GetAt(int index) const override { return m_values.GetData()[index]; }
    void SetAt(int index, double value) override { m_values.GetData()[index] = value; }
    void SetCount(int count) override { m_values.SetSize(count, false); }
    void SetCount(int count, bool shrink) { m_values.SetSize(count, shrink); }
    int GetCapacity() const { return m_values.GetCapacity(); }
    double* GetData() { return m_values.GetData(); }
    const double* GetData() const { return m_values.GetData(); }

private:
    Values m_values;
};
} // namespace Orvik::Audio::DSP

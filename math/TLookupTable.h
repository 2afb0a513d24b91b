#pragma once

#include "foundation/containers/ICount.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace Orvik::Core
{
// A function of one variable held as n samples at evenly spaced points of
// [min, max]: sample k belongs to x_k = min + k * (max - min) / (n - 1). It is
// read anywhere in the range through the Interpolator policy (nearest, linear
// or constrained spline over T), chosen at compile time.
//
// The storage holds the samples between the policy's guard entries, which
// repeat the first and the last sample, so that a read never leaves the
// storage for any x: NaN reads at min, values outside the range at the nearer
// end. Every complete fill (construction with a function, Fill, SetValues, or
// SetValue of every sample) keeps the guards equal to the end samples.
//
// Evaluation allocates nothing. A table of one point, or whose min equals its
// max, reads its first sample everywhere; a table of no points keeps one
// zero sample, so that it reads 0. A float table keeps its samples and does
// its arithmetic in single precision.
template <class T, class Interpolator> class TLookupTable : public virtual Containers::ICount
{
    static_assert(std::is_floating_point_v<T>);

public:
    using ValueType = T;
    // The plain functions a table is filled from.
    using Function = T (*)(T);

    static constexpr int kGuardsBefore = Interpolator::kGuardsBefore;
    static constexpr int kGuardsAfter = Interpolator::kGuardsAfter;

    // An empty table over [0, 0].
    TLookupTable() : TLookupTable(0, nullptr, T(0), T(0)) {}

    // n samples of the function over [minimum, maximum]; without a function,
    // that range and every entry 0. A negative n counts as 0.
    TLookupTable(int n, Function function, T minimum, T maximum)
    {
        Allocate(n);
        if (function != nullptr)
        {
            Fill(minimum, maximum, function);
        }
        else
        {
            SetMin(minimum);
            SetMax(maximum);
        }
    }

    TLookupTable(const TLookupTable&) = default;
    TLookupTable& operator=(const TLookupTable&) = default;

    int GetCount() const override { return m_count; }

    // Changes the number of samples; every entry is 0 afterwards, until the
    // owner refills the table. A negative n counts as 0.
    void SetCount(int n) override
    {
        Allocate(n);
        UpdateScale();
    }

    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    // Sample steps per unit of x: (n - 1) / (max - min); 0 while min equals
    // max, where every x reads the first sample anyway.
    T GetScale() const { return m_scale; }

    void SetMin(T minimum)
    {
        m_min = minimum;
        UpdateScale();
    }

    void SetMax(T maximum)
    {
        m_max = maximum;
        UpdateScale();
    }

    // Sets the range and stores the function's value at every sample point and
    // guard. The function is called in entry order: at min for each leading
    // guard, at each sample point by increasing k, at max for each trailing
    // guard. The points are computed in T as (k * step) * (max - min) + min,
    // step = 1 / (n - 1); a table of one point samples min.
    void Fill(T minimum, T maximum, Function function)
    {
        m_min = minimum;
        m_max = maximum;
        UpdateScale();
        if (m_count == 0)
        {
            return;
        }
        const T step = m_count > 1 ? T(1) / static_cast<T>(m_count - 1) : T(0);
        const T width = m_max - m_min;
        T* entry = m_entries.data();
        for (int g = 0; g < kGuardsBefore; ++g)
        {
            *entry++ = function(m_min);
        }
        for (int k = 0; k < m_count; ++k)
        {
            *entry++ = function((static_cast<T>(k) * step) * width + m_min);
        }
        for (int g = 0; g < kGuardsAfter; ++g)
        {
            *entry++ = function(m_max);
        }
    }

    // Takes the m given samples (m becomes the count) and sets the guards from
    // the first and the last of them. m <= 0 leaves an empty table.
    void SetValues(const T* values, int m)
    {
        SetCount(m);
        if (m_count == 0)
        {
            return;
        }
        std::copy(values, values + m_count, m_entries.data() + kGuardsBefore);
        SetLeadingGuards(values[0]);
        SetTrailingGuards(values[m_count - 1]);
    }

    // Writes sample k, and the guards that repeat it when it is the first or
    // the last sample. An index outside the samples is ignored.
    void SetValue(int k, T value)
    {
        if (k < 0 || k >= m_count)
        {
            return;
        }
        m_entries[kGuardsBefore + k] = value;
        if (k == 0)
        {
            SetLeadingGuards(value);
        }
        if (k == m_count - 1)
        {
            SetTrailingGuards(value);
        }
    }

    // The interpolated value at x.
    T Evaluate(T x) const { return ReadAt(GetPosition(x)); }

    // The sample position of x, from 0 at min to n - 1 at max: NaN counts as
    // min and x outside the range as the nearer end.
    T GetPosition(T x) const
    {
        if (x != x)
        {
            x = m_min;
        }
        x = x > m_max ? m_max : std::max(m_min, x);
        return (x - m_min) * m_scale;
    }

    // The interpolated value at a sample position, 0 <= position <= n - 1.
    T ReadAt(T position) const { return Interpolator::Read(m_entries.data(), position); }

    // Sample k, 0 <= k < max(n, 1).
    T GetSample(int k) const { return m_entries[kGuardsBefore + k]; }
    // The n samples in order, guards excluded.
    const T* GetSamples() const { return m_entries.data() + kGuardsBefore; }

private:
    void Allocate(int n)
    {
        m_count = std::max(n, 0);
        m_entries.assign(static_cast<std::size_t>(std::max(m_count, 1)) + kGuardsBefore + kGuardsAfter, T(0));
    }

    // The scale follows from the count and the range alone, so that a range
    // set in steps leaves no scale of an intermediate range behind.
    void UpdateScale()
    {
        m_scale = m_min != m_max ? static_cast<T>(std::max(m_count - 1, 0)) / (m_max - m_min) : T(0);
    }

    void SetLeadingGuards(T value) { std::fill_n(m_entries.data(), kGuardsBefore, value); }

    void SetTrailingGuards(T value)
    {
        std::fill_n(m_entries.data() + kGuardsBefore + m_count, kGuardsAfter, value);
    }

    int m_count = 0;
    std::vector<T> m_entries;
    T m_min = T(0);
    T m_max = T(0);
    T m_scale = T(0);
};
} // namespace Orvik::Core

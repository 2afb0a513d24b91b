/*
 * Ramps a filter's properties from one snapshot to another over a block of samples. Two snapshots
 * play the current and next roles through a pair of pointers, and dirty flags on the next one mark
 * what changed. ComputeRamps turns flags and values into at most one row per kind; Commit then
 * carries the flagged values over, swaps the roles and drops the rows. Resize or Init must run
 * first, because they reserve the rows the later steps write into.
 */
#include "dsp/CFilterPropertiesVariations.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
void TrimTrailingZeroRows(CVariationRows& rows)
{
    int count = rows.GetCount();
    // Scans from the back and stops at the first row with a nonzero entry, so zero rows before it
    // stay: rows 1, 0, 2, 0 shrink to 1, 0, 2.
    while (count > 0)
    {
        const CDynamicParamsValues& row = rows.GetElements().GetData()[count - 1];
        // NaN != 0.0, so a row holding one stays.
        if (std::any_of(row.GetData(), row.GetData() + row.GetCount(), [](double v) { return v != 0.0; }))
        {
            break;
        }
        --count;
    }
    rows.GetElements().SetSize(count, false);
}

// The pointers are rebuilt from the source's roles, since copied ones would lead into the other
// object's snapshots.
CFilterPropertiesVariations::CFilterPropertiesVariations(const CFilterPropertiesVariations& other)
    : IConstFilterPropertiesVariations(), m_a(other.m_a), m_b(other.m_b),
      m_current(other.m_current == &other.m_a ? &m_a : &m_b),
      m_next(other.m_current == &other.m_a ? &m_b : &m_a)
{
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        m_rows[kind] = other.m_rows[kind];
    }
}

void CFilterPropertiesVariations::ReserveRows(int maxRows)
{
    maxRows = std::max(maxRows, 1);
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        auto& rows = m_rows[kind].GetElements();
        rows.SetSize(maxRows, false);
        for (int r = 0; r < maxRows; ++r)
        {
            rows.GetData()[r].SetCount(ItemCount(kind));
        }
        rows.SetSize(0, false);
    }
}

void CFilterPropertiesVariations::Resize(const IFilter& filter, int maxRows)
{
    m_a.Resize(filter);
    m_b.Resize(filter);
    // Comes last because ItemCount reads m_a, which must already be sized to the filter.
    ReserveRows(maxRows);
}

void CFilterPropertiesVariations::Init(const IFilter& filter, int maxRows)
{
    m_current->InitFromDefaults(filter);
    m_next->InitFromDefaults(filter);
    m_next->ClearDirty();
    ReserveRows(maxRows);
}

void CFilterPropertiesVariations::ComputeRamps(int n, const Containers::IConstValueVector<double>* riseLimits,
                                               const Containers::IConstValueVector<double>* fallLimits)
{
    // A block of 0 samples gives zero rates instead of a division by zero.
    const double f = n != 0 ? 1.0 / n : 0.0;
    const Containers::IConstValueVector<double>& current = m_current->GetParamsValues();
    Containers::IValueVector<double>& next = m_next->GetParamsValues();
    const Containers::IConstVector<Core::IDirty>& nextFlags = m_next->GetDirtyFlags(kFilterParams);

    auto& paramRows = m_rows[kFilterParams].GetElements();
    paramRows.SetSize(1, false);
    CDynamicParamsValues& increments = paramRows.GetData()[0];
    increments.SetCount(nextFlags.GetCount());
    bool changed = false;
    for (int i = 0; i < nextFlags.GetCount(); ++i)
    {
        double increment = 0.0;
        if (nextFlags.GetAt(i)->IsDirty())
        {
            increment = (next.GetAt(i) - current.GetAt(i)) * f;
            changed = true;
        }
        const double rise = riseLimits != nullptr && i < riseLimits->GetCount() ? riseLimits->GetAt(i) : 0.0;
        const double fall = fallLimits != nullptr && i < fallLimits->GetCount() ? fallLimits->GetAt(i) : 0.0;
        // With current 0, next 1 and n = 4 the increment is 0.25; a rise limit of 0.1 cuts it to
        // 0.1 and next to 0.4. The fall limit is a positive magnitude. Next is rewritten so that
        // Commit takes over the value the ramp ends on.
        if (increment > 0.0 && rise != 0.0 && rise < increment)
        {
            increment = rise;
            next.SetAt(i, current.GetAt(i) + n * rise);
        }
        else if (increment < 0.0 && fall != 0.0 && -increment > fall)
        {
            increment = -fall;
            next.SetAt(i, current.GetAt(i) - n * fall);
        }
        increments.SetAt(i, increment);
    }
    if (!changed)
    {
        paramRows.SetSize(0, false);
    }

    for (int kind = kFilterStrings; kind < kFilterPropertyKinds; ++kind)
    {
        const Containers::IConstVector<Core::IDirty>& flags = m_next->GetDirtyFlags(kind);
        auto& rows = m_rows[kind].GetElements();
        rows.SetSize(1, false);
        CDynamicParamsValues& rates = rows.GetData()[0];
        rates.SetCount(flags.GetCount());
        bool kindChanged = false;
        for (int i = 0; i < flags.GetCount(); ++i)
        {
            const bool dirty = flags.GetAt(i)->IsDirty();
            // Objects have no difference to divide, so a flagged item gets its share of the block
            // per sample: n = 4 gives 0.25, which adds up to 1.
            rates.SetAt(i, dirty ? f : 0.0);
            kindChanged = kindChanged || dirty;
        }
        if (!kindChanged)
        {
            rows.SetSize(0, false);
        }
    }
}

void CFilterPropertiesVariations::Commit(bool clear)
{
    // Copying must precede the swap: the old current becomes the next snapshot and would otherwise
    // enter the following block with stale values, such as 1 where the new current holds 3.
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        const Containers::IConstVector<Core::IDirty>& flags = m_next->GetDirtyFlags(kind);
        const int count = std::min(m_current->GetItemCount(kind), flags.GetCount());
        for (int i = 0; i < count; ++i)
        {
            if (flags.GetAt(i)->IsDirty())
            {
                m_current->CopyItem(*m_next, kind, i);
            }
        }
    }
    std::swap(m_current, m_next);
    if (clear)
    {
        m_current->ClearDirty();
    }
    m_next->ClearDirty();
    for (CVariationRows& rows : m_rows)
    {
        rows.GetElements().SetSize(0, false);
    }
}

void CFilterPropertiesVariations::ReleaseValues()
{
    m_a.ReleaseValues();
    m_b.ReleaseValues();
}
} // namespace Orvik::Audio::DSP

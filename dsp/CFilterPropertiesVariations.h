#pragma once

#include "dsp/CDynamicParamsValues.h"
#include "dsp/CFilterProperties.h"
#include "dsp/IConstFilterPropertiesVariations.h"

namespace Orvik::Audio::DSP
{
// A list of variation rows, one value per item of a kind.
using CVariationRows =
    CoreUtilities::TDynamicCollection<CDynamicParamsValues, Containers::IConstValueVector<double>,
                                      Containers::IConstVector<Containers::IConstValueVector<double>>>;

// Drops the rows at the end whose entries are all 0 (a NaN is not 0).
void TrimTrailingZeroRows(CVariationRows& rows);

// The current and next snapshots of one block with the ramps between them.
// The row storage is reserved by Resize and Init; ComputeRamps and Commit,
// which run on the audio thread, only change counts within it.
class CFilterPropertiesVariations : public virtual IConstFilterPropertiesVariations
{
public:
    CFilterPropertiesVariations() = default;
    // The copy's current and next are its own snapshots in the source's roles.
    CFilterPropertiesVariations(const CFilterPropertiesVariations& other);
    CFilterPropertiesVariations& operator=(const CFilterPropertiesVariations&) = delete;

    const IConstFilterProperties* GetCurrent() const override { return m_current; }
    const IConstFilterProperties* GetNext() const override { return m_next; }
    const Containers::IConstVector<Containers::IConstValueVector<double>>&
    GetVariations(int kind) const override
    {
        return m_rows[kind];
    }

    CFilterProperties& GetCurrentProperties() { return *m_current; }
    CFilterProperties& GetNextProperties() { return *m_next; }
    CVariationRows& GetRows(int kind) { return m_rows[kind]; }

    // Sizes both snapshots to the filter and reserves maxRows rows per kind
    // (at least one, the row ComputeRamps writes).
    void Resize(const IFilter& filter, int maxRows);
    // Both snapshots from the filter's defaults; the next one's flags are
    // cleared, the current one stays all flagged. Reserves the rows.
    void Init(const IFilter& filter, int maxRows);
    // One row per changed kind for a block of n samples: parameters get
    // their increment per sample, limited by the rise and fall limits (units
    // per sample, 0 = none; either list may be missing), and a limited
    // parameter's next value becomes the value the block reaches; the object
    // kinds get 1 / n per flagged item. Flags and current values stay.
    void ComputeRamps(int n, const Containers::IConstValueVector<double>* riseLimits,
                      const Containers::IConstValueVector<double>* fallLimits);
    // After a block: the flagged next values become current, the roles swap,
    // the new next snapshot's flags (and with clear the new current's) are
    // cleared, and every kind loses its rows.
    void Commit(bool clear);
    void ReleaseValues();

private:
    void ReserveRows(int maxRows);
    int ItemCount(int kind) const { return m_a.GetItemCount(kind); }

    CFilterProperties m_a;
    CFilterProperties m_b;
    CFilterProperties* m_current = &m_a;
    CFilterProperties* m_next = &m_b;
    CVariationRows m_rows[kFilterPropertyKinds];
};
} // namespace Orvik::Audio::DSP

#pragma once

#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/IFilter.h"
#include "dsp/ProcessContext.h"
#include "dsp/tests/StreamBuffers.h"

#include <vector>

namespace Orvik::Audio::DSP::Testing
{
// A filter's parameter snapshots as the plug-in core drives them: values
// applied between blocks, or ramped over one block.
class CParamSnapshots
{
public:
    explicit CParamSnapshots(IFilter& filter) : m_filter(filter)
    {
        variations.Init(filter, 1);
        filter.SetInputProperties(*variations.GetCurrent());
        variations.Commit(true);
    }

    // Applies the values at once (-1 entries keep their value).
    void Apply(const std::vector<double>& values)
    {
        Write(values);
        m_filter.SetInputProperties(*variations.GetNext());
        variations.Commit(true);
    }

    // Variations ramping to the values over a block of n samples; call
    // Commit after the block.
    const CFilterPropertiesVariations* Ramp(const std::vector<double>& values, int n)
    {
        Write(values);
        variations.GetCurrentProperties().ClearDirty();
        variations.ComputeRamps(n, nullptr, nullptr);
        return &variations;
    }

    void Commit() { variations.Commit(true); }

    CFilterPropertiesVariations variations;

private:
    void Write(const std::vector<double>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            variations.GetNextProperties().GetParamsValues().SetAt(static_cast<int>(i), values[i]);
            variations.GetNextProperties()
                .GetDirtyFlags(kFilterParams)
                .GetAt(static_cast<int>(i))
                ->SetDirty();
        }
    }

    IFilter& m_filter;
};

inline ProcessContext Block(CStreamBuffers& inputs, CStreamBuffers& outputs, int n)
{
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = n;
    return context;
}

inline void PrepareFilter(IFilter& filter, double sampleRate, int maxBlockSize)
{
    ProcessingSetup setup;
    setup.maxBlockSize = maxBlockSize;
    filter.Setup(sampleRate, setup);
}
} // namespace Orvik::Audio::DSP::Testing

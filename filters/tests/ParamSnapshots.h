#pragma once

#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/IFilter.h"
#include "dsp/ProcessContext.h"
#include "dsp/tests/StreamBuffers.h"

#include <initializer_list>
#include <utility>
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

    // Applies the values at once, as between blocks: one value for each
    // parameter from the first (ApplyAll), or (index, value) pairs.
    void ApplyAll(const std::vector<double>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            Write(static_cast<int>(i), values[i]);
        }
        ApplyWritten();
    }
    void Apply(std::initializer_list<std::pair<int, double>> values)
    {
        for (const auto& [index, value] : values)
        {
            Write(index, value);
        }
        ApplyWritten();
    }

    // Variations ramping to the values over a block of n samples (allocating
    // nothing); call Commit after the block.
    const CFilterPropertiesVariations* RampAll(const std::vector<double>& values, int n)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            Write(static_cast<int>(i), values[i]);
        }
        return RampWritten(n);
    }
    const CFilterPropertiesVariations* Ramp(std::initializer_list<std::pair<int, double>> values, int n)
    {
        for (const auto& [index, value] : values)
        {
            Write(index, value);
        }
        return RampWritten(n);
    }

    void Commit() { variations.Commit(true); }

    CFilterPropertiesVariations variations;

private:
    void Write(int index, double value)
    {
        variations.GetNextProperties().GetParamsValues().SetAt(index, value);
        variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(index)->SetDirty();
    }

    void ApplyWritten()
    {
        m_filter.SetInputProperties(*variations.GetNext());
        variations.Commit(true);
    }

    const CFilterPropertiesVariations* RampWritten(int n)
    {
        variations.GetCurrentProperties().ClearDirty();
        variations.ComputeRamps(n, nullptr, nullptr);
        return &variations;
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

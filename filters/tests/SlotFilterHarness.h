#pragma once

#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/IFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include <initializer_list>
#include <utility>

namespace Orvik::Audio::DSP::Testing
{
// Sets a filter up at the rate, with the channel counts of its main
// configuration unless given.
inline void SetUpFilter(IFilter& filter, double rate, int inputs = -1, int outputs = -1, int maxBlock = 512)
{
    ProcessingSetup setup;
    setup.maxBlockSize = maxBlock;
    setup.inputChannels = inputs;
    setup.outputChannels = outputs;
    filter.Setup(rate, setup);
}

// The snapshots the plug-in core keeps for a filter, starting from its
// defaults applied as they are after set-up.
class CFilterSnapshots
{
public:
    explicit CFilterSnapshots(IFilter& filter) : m_filter(filter)
    {
        variations.Init(filter, 1);
        filter.SetInputProperties(*variations.GetCurrent());
        variations.Commit(true);
    }

    // Sets parameters at once, as values applied outside a block.
    void Apply(std::initializer_list<std::pair<int, double>> values)
    {
        Write(values);
        m_filter.SetInputProperties(*variations.GetNext());
        variations.Commit(true);
    }

    // Prepares a block of n samples ramping to the values; Commit after it.
    const CFilterPropertiesVariations* Ramp(std::initializer_list<std::pair<int, double>> values, int n)
    {
        Write(values);
        variations.GetCurrentProperties().ClearDirty();
        variations.ComputeRamps(n, nullptr, nullptr);
        return &variations;
    }

    void Commit() { variations.Commit(true); }

    CFilterPropertiesVariations variations;

private:
    void Write(std::initializer_list<std::pair<int, double>> values)
    {
        for (const auto& [index, value] : values)
        {
            variations.GetNextProperties().GetParamsValues().SetAt(index, value);
            variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(index)->SetDirty();
        }
    }

    IFilter& m_filter;
};

inline ProcessContext BlockContext(CStreamBuffers& inputs, CStreamBuffers& outputs, int n)
{
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = n;
    return context;
}
} // namespace Orvik::Audio::DSP::Testing

#pragma once

#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/IFilter.h"
#include "dsp/tests/StreamBuffers.h"
#include "filters/tests/ParamSnapshots.h"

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

inline ProcessContext BlockContext(CStreamBuffers& inputs, CStreamBuffers& outputs, int n)
{
    ProcessContext context;
    context.inputs = &inputs.Streams();
    context.outputs = &outputs.Streams();
    context.samples = n;
    return context;
}
} // namespace Orvik::Audio::DSP::Testing

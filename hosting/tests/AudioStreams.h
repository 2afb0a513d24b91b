/*
 * Small builders for tests that run a processor directly: filled streams, a block that ties inputs
 * to outputs, and access to one stream's samples.
 */
#pragma once

#include "dsp/CDynamicAudioStreams.h"
#include "dsp/ProcessContext.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost::Testing
{
// Streams of the length, every sample the value.
inline DSP::CDynamicAudioStreams Streams(int count, int length, float value = 0.0f)
{
    DSP::CDynamicAudioStreams streams;
    streams.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        DSP::CDynamicAudioStream& stream = streams.GetElements().GetData()[i];
        stream.SetLength(length);
        std::fill_n(stream.GetSamples(), length, value);
    }
    return streams;
}

// A block of the streams, nothing else set.
inline DSP::ProcessContext Block(DSP::CDynamicAudioStreams& inputs, DSP::CDynamicAudioStreams& outputs, int samples)
{
    // The block only points to the caller's streams, so both must outlive it.
    DSP::ProcessContext block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samples = samples;
    return block;
}

// The index is not checked and must be below the count given to Streams; writes through the
// pointer change the stream itself.
inline float* Samples(DSP::CDynamicAudioStreams& streams, int index)
{
    return streams.GetElements().GetData()[index].GetSamples();
}
} // namespace Orvik::Audio::PluginHost::Testing

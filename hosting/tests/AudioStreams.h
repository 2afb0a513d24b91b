#pragma once

#include "dsp/CDynamicAudioStreams.h"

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

inline float* Samples(DSP::CDynamicAudioStreams& streams, int index)
{
    return streams.GetElements().GetData()[index].GetSamples();
}
} // namespace Orvik::Audio::PluginHost::Testing

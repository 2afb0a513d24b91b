/*
 * Builds the same deterministic tone in the two buffer layouts, so that tests can compare them
 * sample by sample. TestSample gives the value; MakeSeparate and MakeInterleaved place it in
 * memory and hand the caller the finished CAudioData.
 */
#pragma once

#include "dsp/CAudioData.h"

#include <cmath>
#include <memory>

namespace Orvik::Audio::Tests
{
// A test tone that differs per channel: frame k of channel c.
inline float TestSample(int channel, long frame)
{
    return static_cast<float>(0.5 * std::sin(0.01 * (channel + 1) * static_cast<double>(frame)) +
                              0.1 * channel);
}

// Separate layout: each channel owns its buffer.
inline std::unique_ptr<CAudioData> MakeSeparate(int channels, int frames, double rate)
{
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(rate);
    data->AllocateSeparateChannels(channels, static_cast<std::uint64_t>(frames));
    for (int c = 0; c < channels; ++c)
    {
        for (int k = 0; k < frames; ++k)
        {
            data->GetChannel(c).samples[k] = TestSample(c, k);
        }
    }
    return data;
}

// Interleaved layout: one buffer that the first channel owns.
inline std::unique_ptr<CAudioData> MakeInterleaved(int channels, int frames, double rate)
{
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(rate);
    data->SetSamplesCount(static_cast<std::uint64_t>(frames));
    // The channels must exist before the loop below can fetch and fill them.
    data->SetChannelsCount(channels);
    auto* buffer = new float[static_cast<std::size_t>(channels) * frames];
    for (int c = 0; c < channels; ++c)
    {
        for (int k = 0; k < frames; ++k)
        {
            // With 2 channels, frame 3 of channel 1 lands at 3 * 2 + 1 = 7.
            buffer[static_cast<long>(k) * channels + c] = TestSample(c, k);
        }
        DSP::CAudioStream& channel = data->GetChannel(c);
        channel.samples = buffer;
        channel.offset = c;
        channel.increment = channels;
        channel.length = frames;
        // The channels share one allocation, so a second owner would free it twice.
        channel.ownsSamples = c == 0;
    }
    return data;
}
} // namespace Orvik::Audio::Tests

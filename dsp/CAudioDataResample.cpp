/*
 * Makes new audio at the target rate with libsamplerate, leaving the source untouched. Resample
 * checks rates and sizes, works out the frame count, then takes one of two paths: plain
 * interleaved audio goes through the converter in one call with all channels, other audio goes
 * channel by channel. Both paths meet at the end, where the frames actually produced set the
 * sample count and the length of every channel.
 */
#include "dsp/AudioDataLimits.h"
#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace Orvik::Audio
{
namespace
{
// 0 is the fastest and 2 the best; every other value, 1 included, gives the medium converter.
int ConverterType(int quality)
{
    switch (quality)
    {
    case 0:
        return SRC_SINC_FASTEST;
    case 2:
        return SRC_SINC_BEST_QUALITY;
    default:
        return SRC_SINC_MEDIUM_QUALITY;
    }
}

// The channels view one interleaved buffer with channel i at offset i and
// the channel count as increment.
bool IsPlainInterleaved(const DSP::IAudioData& source)
{
    const DSP::AudioStreamList& channels = source.GetChannels();
    const int count = channels.GetCount();
    if (count < 2 || DSP::GetInterleavedBuffer(channels) == nullptr)
    {
        return false;
    }
    // Two channels picked from a six-channel buffer have increment 6, not 2, and are refused: the
    // converter would take adjacent floats for one frame.
    for (int i = 0; i < count; ++i)
    {
        if (channels.GetAt(i)->GetIncrement() != count || DSP::GetInterleavedChannelOffset(channels, i) != i)
        {
            return false;
        }
    }
    return true;
}

// One converter call; the frames produced, or -1 on an error.
long Convert(const float* input, long inputFrames, float* output, long outputFrames, double ratio,
             int channels, int type)
{
    SRC_DATA data{};
    data.data_in = input;
    data.input_frames = inputFrames;
    data.data_out = output;
    data.output_frames = outputFrames;
    data.src_ratio = ratio;
    return src_simple(&data, type, channels) == 0 ? data.output_frames_gen : -1;
}
} // namespace

std::unique_ptr<CAudioData> CAudioData::Resample(const DSP::IAudioData& source, double targetRate,
                                                 int quality)
{
    const double sourceRate = source.GetSampleRate();
    const int channels = source.GetChannels().GetCount();
    // Comparisons written as !(x > 0.0) also turn away NaN.
    if (!(sourceRate > 0.0) || !std::isfinite(sourceRate) || channels < 1 || !(targetRate > 0.0) ||
        !std::isfinite(targetRate))
    {
        return nullptr;
    }
    const auto sourceFrames = static_cast<std::int64_t>(source.GetSamplesCount());
    // Rounds to the nearest frame: 1000 frames from 44100 to 48000 give 1088.4, plus 0.5 and cut
    // to 1088. The upper limit is tested on the double, before the casts to integer types.
    const double wanted = static_cast<double>(sourceFrames) * targetRate / sourceRate + 0.5;
    if (sourceFrames > kMaxAudioFrames || !(wanted < static_cast<double>(kMaxAudioFrames)) ||
        static_cast<std::int64_t>(wanted) * channels > kMaxAudioFloats)
    {
        return nullptr;
    }
    const auto frames = static_cast<long>(wanted);
    const double ratio = (1.0 / sourceRate) * targetRate;
    const int type = ConverterType(quality);
    auto result = std::make_unique<CAudioData>();
    result->SetSampleRate(targetRate);
    long produced = frames;
    // One frame from 48000 to 8000 is 0.17, and with 0.5 added still cut to 0; such input skips
    // the converter and gives a result without frames.
    const bool convert = sourceFrames > 0 && frames > 0;
    if (IsPlainInterleaved(source))
    {
        result->SetChannelsCount(channels);
        auto* buffer = new float[static_cast<std::size_t>(frames) * channels]();
        for (int i = 0; i < channels; ++i)
        {
            DSP::CAudioStream& channel = result->GetChannel(i);
            channel.samples = buffer;
            channel.offset = i;
            channel.increment = channels;
            // All channels view the same buffer, so just the first one owns it and it is freed
            // once.
            channel.ownsSamples = i == 0;
        }
        if (convert)
        {
            produced = Convert(DSP::GetInterleavedBuffer(source.GetChannels()),
                               static_cast<long>(sourceFrames), buffer, frames, ratio, channels, type);
        }
    }
    else
    {
        // The converter reads one float per frame.
        std::unique_ptr<CAudioData> compact;
        const DSP::IAudioData* input = &source;
        // One channel with an increment other than 1 is enough to copy the whole source; input
        // then differs from &source and the loop ends.
        for (int i = 0; i < channels && input == &source; ++i)
        {
            if (source.GetChannels().GetAt(i)->GetIncrement() != 1)
            {
                compact = std::make_unique<CAudioData>(source);
                input = compact.get();
            }
        }
        // A channel without samples (a silent one) stays without a buffer.
        result->SetChannelsCount(channels);
        for (int i = 0; i < channels; ++i)
        {
            DSP::CAudioStream& channel = result->GetChannel(i);
            const bool held = input->GetChannels().GetAt(i)->GetConstSamples() != nullptr;
            channel.samples = held && frames > 0 ? new float[static_cast<std::size_t>(frames)]() : nullptr;
            channel.ownsSamples = held;
            channel.silent = !held;
        }
        for (int i = 0; i < channels && produced >= 0 && convert; ++i)
        {
            const float* samples = input->GetChannels().GetAt(i)->GetConstSamples();
            if (samples == nullptr)
            {
                continue;
            }
            const long generated = Convert(samples, static_cast<long>(sourceFrames),
                                           result->GetChannel(i).samples, frames, ratio, 1, type);
            // The shortest output counts for all channels, so none claims frames the converter did
            // not fill; an error gives -1 and stops the loop.
            produced = generated < 0 ? -1 : std::min(produced, generated);
        }
    }
    if (produced < 0)
    {
        return nullptr;
    }
    if (!convert)
    {
        produced = 0;
    }
    result->SetSamplesCount(static_cast<std::uint64_t>(produced));
    for (int i = 0; i < channels; ++i)
    {
        result->GetChannel(i).length = static_cast<int>(produced);
    }
    return result;
}
} // namespace Orvik::Audio

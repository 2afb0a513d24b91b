/*
 * Converts sample rates with one mono libsamplerate state per channel, so each channel keeps its
 * own filter history from one Process call to the next. The quality is mapped to a converter type
 * once, in the constructor. MeasureLatency uses that type on a temporary converter, which leaves
 * the history of the bank's own converters untouched.
 */
#include "hosting/CResamplerBank.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvik::Audio::PluginHost
{
namespace
{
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

// The most input a latency measurement feeds before it gives up.
constexpr long kMaxMeasuredFrames = 1L << 20;
} // namespace

CResamplerBank::CResamplerBank(int channels, int quality) : m_type(ConverterType(quality))
{
    for (int i = 0; i < channels; ++i)
    {
        int error = 0;
        // src_new gives null on failure. The null keeps its slot, so index i still means channel
        // i, and Process skips it.
        m_converters.push_back(src_new(m_type, 1, &error));
    }
}

CResamplerBank::~CResamplerBank()
{
    for (SRC_STATE* converter : m_converters)
    {
        if (converter != nullptr)
        {
            src_delete(converter);
        }
    }
}

double CResamplerBank::MeasureLatency(double ratio) const
{
    int error = 0;
    SRC_STATE* converter = src_new(m_type, 1, &error);
    if (converter == nullptr)
    {
        return -1.0;
    }
    // Feeds about one output sample's worth of input per round, to catch the first output closely.
    // A ratio of 0.25 gives a step of 4 and room for 2; a ratio of 2 gives a step of 2 and room
    // for 5.
    const int step = std::clamp(static_cast<int>(std::lround(std::max(ratio, 1.0 / ratio))), 1, 256);
    const int room = static_cast<int>(std::ceil(step * ratio)) + 1;
    std::vector<float> input(step, 0.0f);
    std::vector<float> output(room, 0.0f);
    long used = 0;
    long produced = 0;
    double latency = -1.0;
    while (used < kMaxMeasuredFrames)
    {
        // Zeroed, so end_of_input stays 0 and the converter holds back its delay instead of
        // flushing it.
        SRC_DATA data{};
        data.data_in = input.data();
        data.data_out = output.data();
        data.input_frames = step;
        data.output_frames = room;
        data.src_ratio = ratio;
        if (src_process(converter, &data) != 0)
        {
            break;
        }
        used += data.input_frames_used;
        produced += data.output_frames_gen;
        if (produced > 0)
        {
            // Output due for the input taken, less the output given: 40 samples used at ratio 2
            // with 4 produced make 76.
            latency = used * ratio - produced;
            break;
        }
    }
    src_delete(converter);
    return latency;
}

int CResamplerBank::Process(const float* const* inputs, float* const* outputs, int channels, int frames,
                            int room, double ratio)
{
    const int count = std::min(channels, GetChannelsCount());
    int produced = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_converters[i] == nullptr)
        {
            continue;
        }
        SRC_DATA data{};
        data.data_in = inputs[i];
        data.data_out = outputs[i];
        data.input_frames = frames;
        data.output_frames = room;
        data.src_ratio = ratio;
        if (src_process(m_converters[i], &data) == 0)
        {
            produced = static_cast<int>(data.output_frames_gen);
        }
    }
    return produced;
}
} // namespace Orvik::Audio::PluginHost

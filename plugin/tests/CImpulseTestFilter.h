#pragma once

#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "plugin/tests/CTestFilter.h"

#include <cstdint>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
// The test filter with impulse-response slots: custom properties after its
// own whose default is the empty value and which take audio data.
class CImpulseTestFilter : public CTestFilter
{
public:
    explicit CImpulseTestFilter(int slots)
    {
        DSP::CCustomPropertyInfos properties;
        properties.GetElements().SetSize(1 + slots, true);
        properties.GetElements().GetData()[0] = DataModel::Objects::CCustomPropertyInfo(CRatedInfo());
        for (int k = 1; k <= slots; ++k)
        {
            const std::string name = "IR " + std::to_string(k);
            properties.GetElements().GetData()[k] = DataModel::Objects::CCustomPropertyInfo(name.c_str());
        }
        SetInputCustomPropertiesInfo(properties);
    }
};

// Stereo audio data of frames samples per channel, a decaying noise-like
// signal that differs per seed.
inline CAudioDataPropertyValue* MakeImpulse(std::uint64_t frames, double rate, int seed)
{
    auto* data = new CAudioData();
    data->SetSampleRate(rate);
    data->AllocateSeparateChannels(2, frames);
    for (int channel = 0; channel < 2; ++channel)
    {
        float* samples = data->GetChannel(channel).GetSamples();
        std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed * 7 + channel);
        for (std::uint64_t i = 0; i < frames; ++i)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const float noise = static_cast<float>(state) / 4294967296.0f - 0.5f;
            samples[i] =
                noise * static_cast<float>(1.0 - static_cast<double>(i) / static_cast<double>(frames));
        }
    }
    return new CAudioDataPropertyValue(data, false);
}

} // namespace Orvik::Audio::Plugin::Testing

#pragma once

#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/CFakePackageInfo.h"
#include "plugin/tests/PluginHarness.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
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

// The data folders of one test under a temporary folder, with the factory
// presets folder beside a module that does not exist.
class CTestRoots
{
public:
    CTestRoots()
        : package("Maker", "Effect"),
          config(&package, {folder.File("lib/effect.so"), folder.File("config"), folder.File("documents")})
    {
    }
    std::string FactoryPresets() const { return config.GetDataPaths().GetFactoryPresetsFolderPath(); }
    std::string UserPresets() const { return config.GetDataPaths().GetUserPresetsFolderPath(); }

    TestSupport::CTempFolder folder;
    CFakePackageInfo package;
    TAudioPluginConfig<CAudioPluginDllFilePaths> config;
};

// A plug-in instance with its state and presets over CImpulseTestFilter,
// bound to fake host adapters, with hand-ticked periodic commands.
class CStateHarness
{
public:
    explicit CStateHarness(CTestRoots& roots, int slots = 1, CPluginOptions options = CPluginOptions())
        : filter(new CImpulseTestFilter(slots))
    {
        CPluginDescription description;
        description.filter = filter;
        description.options = options;
        description.timerProvider = &timers;
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", roots.config);
        adapters = std::make_unique<CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    ~CStateHarness() { internals->Shutdown(); }
    CStateHarness(const CStateHarness&) = delete;
    CStateHarness& operator=(const CStateHarness&) = delete;

    std::string Chunk() const
    {
        char* text = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(internals->GetChunk(text, size));
        const std::string chunk(text != nullptr ? text : "");
        delete[] text;
        return chunk;
    }
    bool Restore(const std::string& chunk) { return internals->SetChunk(chunk.c_str(), chunk.size() + 1); }

    TestSupport::CManualTimerProvider timers;
    CImpulseTestFilter* filter;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<CFakeHostAdapters> adapters;
};
} // namespace Orvik::Audio::Plugin::Testing

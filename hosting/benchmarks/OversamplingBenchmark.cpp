// The real-time factor of the oversampling wrapper (processing time / audio
// time, lower is faster) for stereo 512-sample blocks at 48 kHz around a
// pass-through plug-in, per ratio and quality. The counter "rtf" is the
// figure; 1.0 would take all of a real-time audio thread.
#include "hosting/CAudioPluginWrapper.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IOConfigurationChoice.h"
#include "dsp/tests/StreamBuffers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio;

// Times the oversampling wrapper around a plug-in whose own work is a plain copy, so that nearly
// all the measured time belongs to the wrapper. Each run builds a wrapper for one ratio and
// quality, prepares it before any processing and fills a stereo input once. The timed loop then
// processes that same block again and again. The rest of the plug-in is the least its interfaces
// allow: null pointers, empty lists and calls without effect.
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

// Stands in for the presets and parameters, whose getters return references and so cannot answer
// null. With a count of 0 no index is valid, and GetAt answers null for whatever it is given.
template <class I> class CNoItems : public virtual Containers::IVector<I>
{
public:
    int GetCount() const override { return 0; }
    const I* GetAt(int) const override { return nullptr; }
    I* GetAt(int) override { return nullptr; }
};

// Copies its stereo input to its output.
class CPassThrough : public virtual Plugin::IAudioPlugin, public virtual Plugin::IAudioProcessor
{
public:
    CPassThrough() : m_info(DSP::MakeChannelsProcessInfo(2)) {}

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_product; }
    Plugin::IAudioProcessor& GetProcessor() override { return *this; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return m_presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    const DSP::IProcessInfo& GetProcessInfo() const override { return m_info; }
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_info; }
    int GetTailSize() const override { return 0; }
    int GetLatency() const override { return 0; }
    void Prepare(double, const DSP::ProcessingSetup&) override {}
    void Start() override {}
    void Process(const DSP::ProcessContext& block) override
    {
        // The bound matches the two channels the constructor asks for; a block must carry two
        // inputs and two outputs.
        for (int c = 0; c < 2; ++c)
        {
            const float* in = block.inputs->GetAt(c)->GetConstSamples();
            // The count comes from the block and not from kBlock, because the wrapper decides how
            // many samples the inner plug-in gets at the higher rate.
            std::copy_n(in, block.samples, block.outputs->GetAt(c)->GetSamples());
        }
    }
    void Idle() override {}
    void Stop() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    const CParams& GetParams() const override { return m_params; }
    CParams& GetParams() override { return m_params; }
    const CStringParams* GetStringParams() const override { return nullptr; }
    CStringParams* GetStringParams() override { return nullptr; }
    void SetParameterValue(int, double) override {}

private:
    DSP::CProcessInfo m_info;
    DSP::CFilterProductInfo m_product;
    CNoItems<Plugin::IPreset> m_presets;
    CNoItems<DataModel::ICaptureParam> m_params;
};

void Oversampling(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    PluginHost::CAudioPluginWrapper wrapper(new CPassThrough(), ratio, quality);
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = kBlock;
    wrapper.GetProcessor().Prepare(kRate, setup);
    DSP::Testing::CStreamBuffers in(2, kBlock);
    DSP::Testing::CStreamBuffers out(2, kBlock);
    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < kBlock; ++k)
        {
            // A sine of 0.05 radians a sample, about 382 Hz at 48 kHz. Adding the channel number
            // shifts the second channel by one radian, so the two differ.
            in.Samples(c)[k] = static_cast<float>(std::sin(0.05 * k + c));
        }
    }
    DSP::ProcessContext block;
    block.inputs = &in.Streams();
    block.outputs = &out.Streams();
    block.samples = kBlock;
    for (auto _ : state)
    {
        wrapper.GetProcessor().Process(block);
        // Keeps the compiler from treating the output as unused and dropping work from the loop.
        benchmark::DoNotOptimize(out.Samples(0).data());
    }
    // The length of the audio processed: 1,000 iterations of 512 samples at 48 kHz are about 10.67
    // seconds.
    const double audioSeconds = state.iterations() * kBlock / kRate;
    // The rate flag divides the audio time by the elapsed time and the invert flag turns the
    // quotient over. If 10.67 seconds of audio take 0.1 seconds, the counter shows about 0.0094.
    state.counters["rtf"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("ratio " + std::to_string(static_cast<int>(ratio)) + ", quality " +
                   std::to_string(quality));
}
// Four ratios times three qualities give twelve runs. Wall-clock time is used because a real-time
// deadline is measured by it.
BENCHMARK(Oversampling)
    ->ArgsProduct({{2, 4, 8, 16}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

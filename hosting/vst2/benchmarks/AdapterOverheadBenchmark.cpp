// What the VST 2 processor adds to a plug-in's own processing: stereo
// 64-sample blocks at 48 kHz through a pass-through probe, once through the
// processor (streams, MIDI lock, bypass delay lines, pointer set-up) and once
// as a bare processReplacing call; the difference per block is the overhead.
// Then the cost of one host callback that reaches the processor.
#include "dsp/CDynamicAudioStreams.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTHostCallback.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/benchmarks/ProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"

#include "system/CPreciseCPUWatch.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Orvik::Audio;

namespace
{
constexpr int kBlock = 64;
constexpr int kBlocks = 20000;
constexpr int kRounds = 15;

template <class F> double MedianNanosecondsPerBlock(F&& block)
{
    std::vector<double> rounds;
    Orvik::System::CPreciseCPUWatch watch;
    for (int round = 0; round < kRounds; ++round)
    {
        watch.Start();
        for (int i = 0; i < kBlocks; ++i)
            block();
        watch.Stop();
        rounds.push_back(watch.GetElapsedMilliseconds() * 1e6 / kBlocks);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}
} // namespace

int main()
{
    std::string path;
    void* module = nullptr;
    if (!VSTHost::Benchmarks::OpenProbe(path, module))
        return 1;
    std::unique_ptr<VSTHost::CVSTPluginAdapter> adapter = VSTHost::LoadVSTPlugin(path.c_str(), 0);
    if (!adapter)
        return 1;
    VSTHost::CVSTAudioProcessor& processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = kBlock;
    processor.Prepare(48000.0, setup);

    DSP::CDynamicAudioStreams in;
    DSP::CDynamicAudioStreams out;
    in.GetElements().SetSize(2, true);
    out.GetElements().SetSize(2, true);
    for (int c = 0; c < 2; ++c)
    {
        in.GetElements().GetData()[c].SetLength(kBlock);
        out.GetElements().GetData()[c].SetLength(kBlock);
        std::fill_n(in.GetElements().GetData()[c].GetSamples(), kBlock, 0.25f);
    }
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = kBlock;
    float* inputs[2] = {in.GetElements().GetData()[0].GetSamples(),
                        in.GetElements().GetData()[1].GetSamples()};
    float* outputs[2] = {out.GetElements().GetData()[0].GetSamples(),
                         out.GetElements().GetData()[1].GetSamples()};
    OrvikExt::VSTPlugin::AEffect* effect = adapter->GetCaller().GetEffect();

    double adapted = MedianNanosecondsPerBlock([&] { processor.Process(block); });
    double bare =
        MedianNanosecondsPerBlock([&] { effect->processReplacing(effect, inputs, outputs, kBlock); });
    std::printf(
        "VST 2 processor, stereo %d-sample blocks at 48 kHz over a pass-through probe: %.1f ns per block "
        "through the processor, %.1f ns bare, overhead %.1f ns per block (%.3f%% of the block's %.0f us)\n",
        kBlock, adapted, bare, adapted - bare, (adapted - bare) / (kBlock / 48000.0 * 1e9) * 100.0,
        kBlock / 48000.0 * 1e6);
    // The call a plug-in that follows the transport makes in every block.
    double callback = MedianNanosecondsPerBlock(
        [&]
        { VSTHost::VSTHostCallback(effect, OrvikExt::VSTPlugin::audioMasterGetTime, 0, 0, nullptr, 0.0f); });
    std::printf("Host callback, audioMasterGetTime of a ready instance: %.1f ns per call\n", callback);
    processor.Stop();
    adapter.reset();
    dlclose(module);
    return 0;
}

// Where the pages of a hosted processor's bypass rings are first written: 128
// channels at 48 kHz with the largest latency (rings of 2 MiB each, the 256
// MiB bound) over a pass-through probe that touches no new memory. Prints the
// time Prepare takes at the bound on the preparing thread, then the minor
// page faults the audio thread takes in Process over the first 4096 blocks of
// 128 samples (which write every page of the rings), with the longest blocks.
#include "dsp/CDynamicAudioStreams.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/benchmarks/ProbeModule.h"

#include "system/CPreciseCPUWatch.h"

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

using namespace Orvik::Audio;

namespace
{
constexpr int kBlock = 128;
constexpr int kBlocks = 4096;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}
} // namespace

int main()
{
    std::string path;
    void* module = nullptr;
    VSTHost::Probes::ProbeState* state = VSTHost::Benchmarks::OpenProbe(path, module);
    if (!state)
        return 1;
    const int channels = VSTHost::kMaxVSTChannels;
    VSTHost::Probes::ProbeConfig& config = state->config;
    config.numInputs = channels;
    config.numOutputs = channels;
    config.initialDelay = INT_MAX;
    std::unique_ptr<VSTHost::CVSTPluginAdapter> adapter = VSTHost::LoadVSTPlugin(path.c_str(), 0);
    if (!adapter)
        return 1;
    VSTHost::CVSTAudioProcessor& processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = kBlock;
    Orvik::System::CPreciseCPUWatch watch;
    watch.Start();
    processor.Prepare(48000.0, setup);
    watch.Stop();
    const double prepareMs = watch.GetElapsedMilliseconds();
    long ringBytes = 0;
    for (int c = 0; c < processor.GetBypassLines().GetChannelCount(); ++c)
        ringBytes += long(processor.GetBypassLines().GetRingSize(c)) * long(sizeof(float));

    DSP::CDynamicAudioStreams in;
    DSP::CDynamicAudioStreams out;
    in.GetElements().SetSize(channels, true);
    out.GetElements().SetSize(channels, true);
    for (int c = 0; c < channels; ++c)
    {
        in.GetElements().GetData()[c].SetLength(kBlock);
        out.GetElements().GetData()[c].SetLength(kBlock);
        std::fill_n(in.GetElements().GetData()[c].GetSamples(), kBlock, 0.25f);
        std::fill_n(out.GetElements().GetData()[c].GetSamples(), kBlock, 0.0f);
    }
    DSP::ProcessContext block;
    block.inputs = &in;
    block.outputs = &out;
    block.samples = kBlock;

    long faults = 0;
    int blocksWithFaults = 0;
    double longest = 0.0;
    double longestWithoutFaults = 0.0;
    std::thread audio(
        [&]
        {
            Orvik::System::CPreciseCPUWatch blockWatch;
            for (int k = 0; k < kBlocks; ++k)
            {
                const long before = MinorFaults();
                blockWatch.Start();
                processor.Process(block);
                blockWatch.Stop();
                const long taken = MinorFaults() - before;
                const double ms = blockWatch.GetElapsedMilliseconds();
                faults += taken;
                blocksWithFaults += taken > 0;
                longest = std::max(longest, ms);
                if (taken == 0)
                    longestWithoutFaults = std::max(longestWithoutFaults, ms);
            }
        });
    audio.join();
    std::printf("VST 2 processor, %d channels at 48 kHz with the largest latency, %.0f MiB of bypass rings:\n"
                "  Prepare on the preparing thread: %.1f ms\n"
                "  audio thread over the first %d blocks of %d samples: %ld minor page faults in %d blocks; "
                "longest block %.3f ms, longest without a fault %.3f ms\n",
                channels, double(ringBytes) / (1 << 20), prepareMs, kBlocks, kBlock, faults, blocksWithFaults,
                longest, longestWithoutFaults);
    processor.Stop();
    adapter.reset();
    dlclose(module);
    return 0;
}

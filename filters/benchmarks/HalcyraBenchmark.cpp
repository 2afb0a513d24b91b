// The complete product graph at work: five slots, each with a stereo 3 s
// impulse response and every equalizer band switched on, fed with stereo
// noise and a side chain at 48 kHz in blocks of 256 samples. Prints the CPU
// time of all threads (the real-time pool included) and of the audio thread
// per second of audio.
#include "filters/graph/CHalcyra.h"
#include "filters/tests/HalcyraHarness.h"

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using PluginsFilters::CHalcyra;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr double kImpulseSeconds = 3.0;
constexpr double kAudioSeconds = 20.0;

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Set(CHalcyra& graph, CParamSnapshots& snapshots, const std::string& name, double value)
{
    const int index = ParamIndex(graph, name.c_str());
    if (index < 0)
    {
        std::printf("no parameter %s\n", name.c_str());
        return;
    }
    snapshots.Apply({{index, value}});
}
} // namespace

int main()
{
    CHalcyra graph(2);
    SetUpGraph(graph, kRate, 0, kBlock);
    CParamSnapshots snapshots(graph);
    Set(graph, snapshots, "Count", 5.0);
    for (int k = 1; k <= CHalcyra::kSlots; ++k)
    {
        const std::string s = " " + std::to_string(k);
        Set(graph, snapshots, "LC Slope" + s, 2.0);
        Set(graph, snapshots, "LS Gain" + s, 3.0);
        Set(graph, snapshots, "P1 Gain" + s, -4.0);
        Set(graph, snapshots, "P2 Gain" + s, 4.0);
        Set(graph, snapshots, "P3 Gain" + s, -2.0);
        Set(graph, snapshots, "HS Gain" + s, -3.0);
        Set(graph, snapshots, "HC Slope" + s, 2.0);
    }
    WriteImpulseResponses(snapshots, CHalcyra::kSlots, kImpulseSeconds, kRate);
    graph.SetInputProperties(*snapshots.variations.GetNext());
    snapshots.Commit();

    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    CStreamBuffers in(4, kBlock);
    CStreamBuffers out(2, kBlock);
    auto block = [&](bool offline)
    {
        for (int c = 0; c < 4; ++c)
        {
            for (float& sample : in.Samples(c))
            {
                sample = noise(random);
            }
        }
        ProcessContext context = Block(in, out, kBlock);
        context.offline = offline;
        graph.Process(context);
    };
    // An offline block waits for the impulse responses to be built.
    block(true);

    const int blocks = static_cast<int>(kAudioSeconds * kRate / kBlock);
    const double cpuBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadBefore = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const double wallBefore = Seconds(CLOCK_MONOTONIC);
    for (int b = 0; b < blocks; ++b)
    {
        block(false);
    }
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    const double thread = Seconds(CLOCK_THREAD_CPUTIME_ID) - threadBefore;
    const double wall = Seconds(CLOCK_MONOTONIC) - wallBefore;
    const double audio = blocks * static_cast<double>(kBlock) / kRate;
    std::printf("Complete graph, 5 slots with stereo %.0f s impulse responses, all equalizer bands on,\n"
                "48 kHz, block %d, %.1f s of audio:\n",
                kImpulseSeconds, kBlock, audio);
    std::printf("  CPU of all threads per second of audio: %.4f s (%.1f %%)\n", cpu / audio,
                100.0 * cpu / audio);
    std::printf("  audio thread CPU per second of audio:   %.4f s\n", thread / audio);
    std::printf("  wall time per second of audio:          %.4f s\n", wall / audio);
    return 0;
}

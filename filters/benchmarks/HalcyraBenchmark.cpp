// The complete product graph at work: five slots, each with a stereo 3 s
// impulse response and every equalizer band switched on, fed with stereo
// noise (also as the side chain) at 48 kHz in blocks of 256 samples, against
// one peer stereo convolver of a 3 s response on the same input in the same
// process, repetitions interleaved. Prints the "ratio graph5-3s-b256" line
// (see PeerComparison.h) and the graph's CPU per second of audio.
#include "filters/benchmarks/PeerComparison.h"
#include "filters/convolution/CBgFFTConvolver.h"
#include "filters/graph/CHalcyra.h"
#include "filters/tests/HalcyraHarness.h"

#include <cstdio>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Testing;
using namespace Orvik::Audio::DSP::Benchmarks;
using Orvik::Audio::DSP::Filters::CBgFFTConvolver;
using PluginsFilters::CHalcyra;

constexpr double kRate = kSampleRate;
constexpr int kBlock = 256;
constexpr double kImpulseSeconds = 3.0;
constexpr double kAudioSeconds = 10.0;
constexpr int kRepetitions = 5;

// A fresh graph with its responses built (an offline block waits for them),
// or with none (every stage but the convolution), then every block of the
// input as the plug-in runs it.
RunFigures RunGraph(const Signal& input, bool responses)
{
    CHalcyra graph(2);
    SetUpGraph(graph, kRate, 0, kBlock);
    CParamSnapshots snapshots(graph);
    SetEveryBandOnInEverySlot(graph, snapshots);
    if (responses)
    {
        WriteImpulseResponses(snapshots, CHalcyra::kSlots, kImpulseSeconds, kRate);
    }
    graph.SetInputProperties(*snapshots.variations.GetNext());
    snapshots.Commit();

    CStreamBuffers in(4, kBlock);
    CStreamBuffers out(2, kBlock);
    ProcessContext first = Block(in, out, kBlock);
    first.offline = true;
    graph.Process(first);

    return TimeBlocks(input[0].size() / kBlock,
                      [&](std::size_t b)
                      {
                          for (int c = 0; c < 4; ++c)
                          {
                              in.Stream(c).samples = const_cast<float*>(input[c % 2].data() + b * kBlock);
                          }
                          RunGraphBlock(graph, snapshots, in, out, kBlock);
                      });
}
} // namespace

int main()
{
    const Signal input = Noise(static_cast<std::size_t>(kAudioSeconds * kRate), 2, 0.0, 0.5f);
    const Signal ir = Response(kImpulseSeconds);
    std::vector<double> total;
    std::vector<double> audio;
    const std::uint64_t late = CBgFFTConvolver::GetLateStageCount();
    PrintRatioRow(
        "graph5-3s-b256", kRepetitions,
        [&]
        {
            const RunFigures run = RunGraph(input, true);
            total.push_back(run.total);
            audio.push_back(run.audio);
            return run;
        },
        [&] { return RunPeer(ir, input, kBlock); });
    std::printf("  graph: CPU per second of audio %.4f s, audio thread %.4f s (medians)\n",
                Median(total) / kAudioSeconds, Median(audio) / kAudioSeconds);
    std::printf("  late background stages the audio thread ran itself: %llu\n",
                static_cast<unsigned long long>(CBgFFTConvolver::GetLateStageCount() - late));
    total.clear();
    audio.clear();
    for (int r = 0; r < kRepetitions; ++r)
    {
        const RunFigures run = RunGraph(input, false);
        total.push_back(run.total);
        audio.push_back(run.audio);
    }
    std::printf("  the same graph without responses (every stage but the convolution): CPU per second of"
                " audio %.4f s, audio thread %.4f s (medians)\n",
                Median(total) / kAudioSeconds, Median(audio) / kAudioSeconds);
    return 0;
}

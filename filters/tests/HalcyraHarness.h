#pragma once

#include "filters/graph/CHalcyra.h"

#include "dsp/tests/StreamBuffers.h"
#include "filters/tests/ConvolverRig.h"
#include "filters/tests/ParamSnapshots.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace Orvik::Audio::DSP::Testing
{
// The host input channels of each I/O configuration of the graph.
inline constexpr int kHalcyraHostInputs[] = {4, 2, 2, 1};

// Sets the graph up as the plug-in core does for a configuration.
inline void SetUpGraph(IFilter& graph, double rate, int configuration, int maxBlock)
{
    ProcessingSetup setup;
    setup.maxBlockSize = maxBlock;
    setup.variationsCount = 1;
    setup.ioConfigurationIndex = configuration;
    setup.inputChannels = kHalcyraHostInputs[configuration];
    setup.outputChannels = 2;
    graph.Setup(rate, setup);
}

// The index of the input parameter with that name, -1 when there is none.
inline int ParamIndex(const IFilter& filter, const char* name)
{
    const auto& params = filter.GetInputParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
    {
        if (std::strcmp(params.GetAt(i)->GetName(), name) == 0)
        {
            return i;
        }
    }
    return -1;
}

inline int PrivateOutputIndex(const IFilter& filter, const char* name)
{
    const auto& params = filter.GetPrivateOutputParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
    {
        if (std::strcmp(params.GetAt(i)->GetName(), name) == 0)
        {
            return i;
        }
    }
    return -1;
}

// Applies the named parameter's value to the next snapshot; a name the
// graph does not have is reported and skipped.
inline void SetParam(const IFilter& graph, CParamSnapshots& snapshots, const std::string& name, double value)
{
    const int index = ParamIndex(graph, name.c_str());
    if (index < 0)
    {
        std::printf("no parameter %s\n", name.c_str());
        return;
    }
    snapshots.Apply({{index, value}});
}

// Turns every slot on with every equalizer band and cut in use, as the
// benchmarks of the whole graph run it.
inline void SetEveryBandOnInEverySlot(const IFilter& graph, CParamSnapshots& snapshots)
{
    SetParam(graph, snapshots, "Count", PluginsFilters::CHalcyra::kSlots);
    for (int k = 1; k <= PluginsFilters::CHalcyra::kSlots; ++k)
    {
        const std::string s = " " + std::to_string(k);
        SetParam(graph, snapshots, "LC Slope" + s, 2.0);
        SetParam(graph, snapshots, "LS Gain" + s, 3.0);
        SetParam(graph, snapshots, "P1 Gain" + s, -4.0);
        SetParam(graph, snapshots, "P2 Gain" + s, 4.0);
        SetParam(graph, snapshots, "P3 Gain" + s, -2.0);
        SetParam(graph, snapshots, "HS Gain" + s, -3.0);
        SetParam(graph, snapshots, "HC Slope" + s, 2.0);
    }
}

// One block of the graph as the plug-in runs it: processing with the
// snapshots, then the output values and data, then the snapshot committed.
inline void RunGraphBlock(PluginsFilters::CHalcyra& graph, CParamSnapshots& snapshots, CStreamBuffers& in,
                          CStreamBuffers& out, int samples)
{
    ProcessContext context = Block(in, out, samples);
    context.variations = &snapshots.variations;
    graph.Process(context);
    graph.UpdateOutputValues();
    graph.UpdateOutputData();
    snapshots.Commit();
}

// Writes into the next snapshot, flagged, a stereo impulse response of
// decaying noise for each slot's custom property (slot k is property k - 1).
inline void WriteImpulseResponses(CParamSnapshots& snapshots, int slots, double seconds, double rate)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const auto frames = static_cast<std::size_t>(seconds * rate);
    using Holder = Core::MTRefCountItem<const DataModel::Objects::IDynamicPropertyValue&,
                                        Core::OwnedPtr<DataModel::Objects::IDynamicPropertyValue>>;
    CFilterProperties& next = snapshots.variations.GetNextProperties();
    for (int k = 0; k < slots; ++k)
    {
        std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
        for (auto& channel : channels)
        {
            for (std::size_t i = 0; i < frames; ++i)
            {
                channel[i] =
                    noise(random) * std::exp(-6.9 * static_cast<double>(i) / static_cast<double>(frames));
            }
        }
        auto* holder = new Holder(new CAudioDataPropertyValue(MakeAudioData(channels, rate), false));
        next.GetCustomProperties().SetAt(k, *holder);
        holder->Release();
        next.GetDirtyFlags(kFilterCustomProperties).GetAt(k)->SetDirty();
    }
}

// n samples of a sine starting at sample offset.
inline std::vector<float> Tone(double frequency, double amplitude, double rate, int offset, int n)
{
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        samples[static_cast<std::size_t>(k)] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequency * (offset + k) / rate));
    }
    return samples;
}

// The amplitude of the tone of that frequency in the samples (a whole
// number of its periods long).
inline double ToneAmplitude(const std::vector<float>& samples, double frequency, double rate)
{
    std::complex<double> sum;
    const double omega = 2.0 * std::numbers::pi * frequency / rate;
    for (std::size_t k = 0; k < samples.size(); ++k)
    {
        sum += static_cast<double>(samples[k]) * std::polar(1.0, -omega * static_cast<double>(k));
    }
    return 2.0 * std::abs(sum) / static_cast<double>(samples.size());
}
} // namespace Orvik::Audio::DSP::Testing

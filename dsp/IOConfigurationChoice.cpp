/*
 * Picks one of a process description's channel layouts for a requested number of channels and
 * busses, and answers questions about a given layout. The search turns each alternative into
 * signed differences, offered minus wanted, and keeps the nearest. Its result is an index that
 * GetIOConfiguration resolves, with -1 leading to the main configuration. The functions keep no
 * state and only read the description.
 */
#include "dsp/IOConfigurationChoice.h"

#include <algorithm>
#include <cstdlib>

namespace Orvik::Audio::DSP
{
namespace
{
struct Fit
{
    int inputs;
    int outputs;
    int inputBuses;
    int outputBuses;

    int ChannelDistance() const { return std::abs(inputs) + std::abs(outputs); }
    int BusDistance() const { return std::abs(inputBuses) + std::abs(outputBuses); }
};

int CountedBuses(int declared, int channels)
{
    return declared > 0 ? declared : (channels > 0 ? 1 : 0);
}

int InputBusesOf(const IIOConfiguration& c)
{
    return CountedBuses(c.GetInputBuses().GetCount(), c.GetInputs().GetCount());
}

int OutputBusesOf(const IIOConfiguration& c)
{
    return CountedBuses(c.GetOutputBuses().GetCount(), c.GetOutputs().GetCount());
}

int Wanted(int wanted, int available)
{
    // Without the cap, a request for 8 channels from a main configuration of 2 would rule out
    // every alternative narrower than 8; here it becomes 2.
    return wanted < 0 ? available : std::min(wanted, available);
}

int BusesFor(const Containers::IConstVector<IBusInfo>& buses, int sideChannels, int channels)
{
    int sum = 0;
    // With busses of 2, 1 and 2 channels, 3 channels give the sums 2 and 3 and so the result 2.
    // For 0 channels the first declared bus already qualifies and gives 1.
    for (int i = 0; i < buses.GetCount(); ++i)
    {
        sum += buses.GetAt(i)->GetChannelsCount();
        if (sum >= channels)
        {
            return i + 1;
        }
    }
    if (channels == 0)
    {
        return 0;
    }
    // Also reached when the declared busses hold too few channels: 6 channels over two stereo
    // busses give 1, not 2.
    return sideChannels > 0 ? 1 : 0;
}
} // namespace

int FindIOConfiguration(const IProcessInfo& info, int inputs, int outputs, int inputBuses, int outputBuses)
{
    const int e = Wanted(inputs, info.GetInputs().GetCount());
    const int g = Wanted(outputs, info.GetOutputs().GetCount());
    // The starting fit adds where real fits subtract, which makes it easy to beat: with a main
    // layout of 2 in and 2 out and 1 and 1 wanted it is 3 + 3 = 6, while a 2 in, 2 out alternative
    // scores 1 + 1 = 2.
    Fit best{info.GetInputs().GetCount() + e, info.GetOutputs().GetCount() + g,
             InputBusesOf(info) + inputBuses, OutputBusesOf(info) + outputBuses};
    int bestIndex = -1;
    const Containers::IConstVector<IIOConfiguration>& list = info.GetIOConfigurations();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const IIOConfiguration& c = *list.GetAt(i);
        const Fit fit{c.GetInputs().GetCount() - e, c.GetOutputs().GetCount() - g,
                      inputBuses != 0 ? InputBusesOf(c) - inputBuses : 0,
                      outputBuses != 0 ? OutputBusesOf(c) - outputBuses : 0};
        if (fit.inputs < 0 || fit.outputs < 0)
        {
            continue;
        }
        if (fit.ChannelDistance() == 0 && fit.inputBuses == 0 && fit.outputBuses == 0)
        {
            return i;
        }
        const bool closer = fit.ChannelDistance() < best.ChannelDistance();
        // Having too many busses is preferred to having too few: with 2 input busses wanted, a
        // best of 4 (+2) is not replaced by a 1 (-1), although its distance is smaller.
        const bool busesNoWorse =
            (best.inputBuses < 0 || fit.inputBuses >= 0) && (best.outputBuses < 0 || fit.outputBuses >= 0);
        const bool closerBuses = fit.ChannelDistance() == best.ChannelDistance() && busesNoWorse &&
                                 fit.BusDistance() < best.BusDistance();
        if (closer || closerBuses)
        {
            best = fit;
            bestIndex = i;
        }
    }
    return bestIndex;
}

void AdaptSetupToIOConfiguration(const IProcessInfo& info, ProcessingSetup& setup)
{
    setup.ioConfigurationIndex = FindIOConfiguration(info, setup.inputChannels, setup.outputChannels);
    // An index of -1 yields the main configuration here, so the counts are limited even when no
    // alternative fits.
    const IIOConfiguration& chosen = GetIOConfiguration(info, setup.ioConfigurationIndex);
    setup.inputChannels = std::min(setup.inputChannels, chosen.GetInputs().GetCount());
    setup.outputChannels = std::min(setup.outputChannels, chosen.GetOutputs().GetCount());
}

const IIOConfiguration& GetIOConfiguration(const IProcessInfo& info, int index)
{
    const Containers::IConstVector<IIOConfiguration>& list = info.GetIOConfigurations();
    if (index >= 0 && index < list.GetCount())
    {
        return *list.GetAt(index);
    }
    return info;
}

void DefaultChannelCounts(int& inputs, int& outputs)
{
    // Both zeros must be tested first, or one side would merely copy the other's 0.
    if (inputs == 0 && outputs == 0)
    {
        inputs = 2;
        outputs = 2;
    }
    else if (inputs == 0)
    {
        inputs = outputs;
    }
    else if (outputs == 0)
    {
        outputs = inputs;
    }
}

void GetConfigurationChannelCounts(const IIOConfiguration& configuration, int& inputs, int& outputs)
{
    inputs = configuration.GetInputs().GetCount();
    outputs = configuration.GetOutputs().GetCount();
    // The counts can therefore differ from the declared layout: 0 inputs and 2 outputs are
    // reported as 2 and 2.
    DefaultChannelCounts(inputs, outputs);
}

int GetInputBusesFor(const IIOConfiguration& configuration, int channels)
{
    return BusesFor(configuration.GetInputBuses(), configuration.GetInputs().GetCount(), channels);
}

int GetOutputBusesFor(const IIOConfiguration& configuration, int channels)
{
    return BusesFor(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount(), channels);
}

int GetMaxInputBuses(const IProcessInfo& info)
{
    // Only declared busses count here; unlike in CountedBuses, a side with channels but no
    // declared bus adds 0.
    int most = info.GetInputBuses().GetCount();
    for (int i = 0; i < info.GetIOConfigurations().GetCount(); ++i)
    {
        most = std::max(most, info.GetIOConfigurations().GetAt(i)->GetInputBuses().GetCount());
    }
    return most;
}

int GetMaxOutputBuses(const IProcessInfo& info)
{
    int most = info.GetOutputBuses().GetCount();
    for (int i = 0; i < info.GetIOConfigurations().GetCount(); ++i)
    {
        most = std::max(most, info.GetIOConfigurations().GetAt(i)->GetOutputBuses().GetCount());
    }
    return most;
}
} // namespace Orvik::Audio::DSP

/*
 * Builds process descriptions and derives the main configuration's channels or busses from the
 * alternatives. Building from a list copies the alternatives first and then sizes the main
 * channels to the largest counts, while taking over busses is a separate call. Both steps read the
 * alternatives and write the main configuration's own lists, so a later change to an alternative
 * shows there only after the step is run again.
 */
#include "dsp/CProcessInfo.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
// New channels get the default name ("In" or "Out").
template <class Channel, class List> void ResizeChannels(List& list, int count)
{
    // Must be read before the resize: going from 2 to 4 channels then writes only indices 2 and 3.
    const int old = list.GetCount();
    list.GetElements().SetSize(count, true);
    for (int i = old; i < count; ++i)
    {
        list.GetElements().GetData()[i] = Channel();
    }
}

// Among the alternatives, the one with the most busses on a side, then the
// most channels; -1 when every one lacks both.
int FindWidest(const Containers::IConstVector<IIOConfiguration>& list, bool inputs)
{
    int best = -1;
    int bestBuses = 0;
    int bestChannels = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const IIOConfiguration& c = *list.GetAt(i);
        const int buses = inputs ? c.GetInputBuses().GetCount() : c.GetOutputBuses().GetCount();
        const int channels = inputs ? c.GetInputs().GetCount() : c.GetOutputs().GetCount();
        // An alternative with channels but no busses still counts; when it is chosen, the main
        // configuration's bus list becomes empty.
        if (buses == 0 && channels == 0)
        {
            continue;
        }
        // Strict comparisons keep the earlier one on a tie: busses/channels of 1/2, 2/1, 2/6 and
        // 2/6 give index 2.
        if (best < 0 || buses > bestBuses || (buses == bestBuses && channels > bestChannels))
        {
            best = i;
            bestBuses = buses;
            bestChannels = channels;
        }
    }
    return best;
}

void CopyBuses(CBusInfos& target, const Containers::IConstVector<IBusInfo>& source)
{
    target.GetElements().SetSize(source.GetCount(), true);
    for (int i = 0; i < source.GetCount(); ++i)
    {
        target.GetElements().GetData()[i] = CBusInfo(*source.GetAt(i));
    }
}
} // namespace

CProcessInfo::CProcessInfo() : defaultConfigurationIndex(-1) {}

CProcessInfo::CProcessInfo(int inputCount, int outputCount, const CInputInfo* inputInfos,
                           const COutputInfo* outputInfos)
    : CIOConfiguration(inputCount, outputCount, "Main", inputInfos, outputInfos),
      defaultConfigurationIndex(-1)
{
}

// The list must hold at least count entries.
CProcessInfo::CProcessInfo(int count, const CIOConfiguration* list, int defaultIndex)
    : CIOConfiguration(0, 0, "Main"), defaultConfigurationIndex(defaultIndex)
{
    configurations.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        configurations.GetElements().GetData()[i] = list[i];
    }
    AdoptMaxChannelCounts();
}

CProcessInfo::CProcessInfo(const IProcessInfo& other)
    : CIOConfiguration(other), configurations(other.GetIOConfigurations()),
      defaultConfigurationIndex(other.GetDefaultIOConfigurationIndex())
{
}

void CProcessInfo::AdoptWidestBuses()
{
    // Each side is chosen on its own, so inputs and outputs can come from different alternatives.
    // A side with no candidate keeps its present busses.
    const int in = FindWidest(configurations, true);
    if (in >= 0)
    {
        CopyBuses(inputBuses, configurations.GetAt(in)->GetInputBuses());
    }
    const int out = FindWidest(configurations, false);
    if (out >= 0)
    {
        CopyBuses(outputBuses, configurations.GetAt(out)->GetOutputBuses());
    }
}

void CProcessInfo::AdoptMaxChannelCounts()
{
    // The maxima are taken per side: 1 in / 6 out and 2 in / 2 out give 2 in / 6 out. Without
    // alternatives both stay 0.
    int in = 0;
    int out = 0;
    for (int i = 0; i < configurations.GetCount(); ++i)
    {
        in = std::max(in, configurations.GetAt(i)->GetInputs().GetCount());
        out = std::max(out, configurations.GetAt(i)->GetOutputs().GetCount());
    }
    ResizeChannels<CInputInfo>(inputs, in);
    ResizeChannels<COutputInfo>(outputs, out);
}

CProcessInfo MakeChannelsProcessInfo(int channels)
{
    CProcessInfo info(channels, channels);
    info.configurations.GetElements().SetSize(std::max(channels, 0), true);
    for (int k = 1; k <= channels; ++k)
    {
        info.configurations.GetElements().GetData()[k - 1] = CIOConfiguration(k, k);
    }
    return info;
}
} // namespace Orvik::Audio::DSP

/*
 * Builds the channel and bus lists of one layout, either from counts with optional info arrays or
 * by copying another layout through its interface. In the first case the channels are made first,
 * then the buses, and a side left without a bus gets one spanning its channels.
 */
#include "dsp/CIOConfiguration.h"

namespace Orvik::Audio::DSP
{
namespace
{
// An info array, when given, must hold at least count entries.
template <class C> void MakeChannels(auto& list, int count, const C* infos)
{
    list.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        // The cast selects the constructor that takes plain object info, so only that part of the
        // entry is copied.
        list.GetElements().GetData()[i] =
            infos != nullptr ? C(static_cast<const DataModel::IConstObjectInfo&>(infos[i])) : C();
    }
}

void MakeBuses(CBusInfos& list, int count, const CBusInfo* buses)
{
    list.GetElements().SetSize(count, true);
    int first = 0;
    for (int i = 0; i < count; ++i)
    {
        CBusInfo& bus = list.GetElements().GetData()[i];
        bus = buses != nullptr ? CBusInfo(buses[i].channelCount, buses[i].GetName(), 0) : CBusInfo();
        // The running sum sets the position, whatever the given entry says: buses of 2, 1 and 6
        // channels start at 0, 2 and 3.
        bus.firstChannel = first;
        first += bus.channelCount;
    }
}

void AddWholeBusWhenNone(CBusInfos& list, int channels, const char* name)
{
    // A side without channels keeps an empty bus list.
    if (list.GetCount() == 0 && channels > 0)
    {
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] = CBusInfo(channels, name, 0);
    }
}

template <class C, class I>
void CopyList(CoreUtilities::TDynamicCollection<C, I, Containers::IConstVector<I>>& list,
              const Containers::IConstVector<I>& source)
{
    const int count = source.GetCount();
    list.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        // Elements are built anew from the interface, so the source may use other classes for its
        // entries.
        list.GetElements().GetData()[i] = C(*source.GetAt(i));
    }
}
} // namespace

CIOConfiguration::CIOConfiguration(int inputCount, int outputCount, const char* name,
                                   const CInputInfo* inputInfos, const COutputInfo* outputInfos)
    : CIOConfiguration(inputCount, outputCount, name, inputInfos, outputInfos, 0, 0, nullptr, nullptr)
{
}

CIOConfiguration::CIOConfiguration(int inputCount, int outputCount, const char* name,
                                   const CInputInfo* inputInfos, const COutputInfo* outputInfos,
                                   int inputBusCount, int outputBusCount, const CBusInfo* inputBusInfos,
                                   const CBusInfo* outputBusInfos)
    : CObjectInfo(name)
{
    MakeChannels(inputs, inputCount, inputInfos);
    MakeChannels(outputs, outputCount, outputInfos);
    MakeBuses(inputBuses, inputBusCount, inputBusInfos);
    MakeBuses(outputBuses, outputBusCount, outputBusInfos);
    // Must follow MakeBuses, which sets the list's size; only then does an empty list mean that no
    // bus was given.
    AddWholeBusWhenNone(inputBuses, inputCount, "Input");
    AddWholeBusWhenNone(outputBuses, outputCount, "Output");
}

CIOConfiguration::CIOConfiguration(const IIOConfiguration& other) : CObjectInfo(other)
{
    // Takes the bus lists as they are: no whole bus is added where the other layout has none.
    CopyListsFrom(other);
}

void CIOConfiguration::CopyListsFrom(const IIOConfiguration& other)
{
    CopyList(inputs, other.GetInputs());
    CopyList(outputs, other.GetOutputs());
    CopyList(inputBuses, other.GetInputBuses());
    CopyList(outputBuses, other.GetOutputBuses());
}
} // namespace Orvik::Audio::DSP

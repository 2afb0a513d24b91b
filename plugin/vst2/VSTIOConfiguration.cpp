/*
 * Matches the host's channel layout to the process description and describes single pins to the
 * host. FindIOConfiguration picks an alternative by channel counts; FillPinProperties starts from
 * a general description of the pin and refines it from the buses, then from what the host has set.
 */
#include "plugin/vst2/VSTIOConfiguration.h"

#include "plugin/vst2/HostStrings.h"
#include "plugin/vst2/abi/VstPinProperties.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"

#include "dsp/IBusInfo.h"
#include "dsp/IInputInfo.h"
#include "dsp/IOutputInfo.h"
#include "dsp/IProcessInfo.h"

namespace OrvikExt::VSTPlugin
{
using Orvik::Audio::DSP::IBusInfo;
using Orvik::Audio::DSP::IIOConfiguration;
using Orvik::Audio::DSP::IProcessInfo;

namespace
{
int ChannelCount(const IIOConfiguration& configuration, bool input)
{
    return input ? configuration.GetInputs().GetCount() : configuration.GetOutputs().GetCount();
}

const char* ChannelName(const IIOConfiguration& configuration, bool input, int index)
{
    const Orvik::DataModel::IConstObjectInfo* channel = nullptr;
    if (input)
        channel = configuration.GetInputs().GetAt(index);
    else
        channel = configuration.GetOutputs().GetAt(index);
    return channel ? channel->GetName() : "";
}
} // namespace

int FindIOConfiguration(const IProcessInfo& info, int numInputs, int numOutputs)
{
    const auto& configurations = info.GetIOConfigurations();
    int best = -1;
    int bestIn = 0;
    int bestOut = 0;
    for (int i = 0; i < configurations.GetCount(); ++i)
    {
        const IIOConfiguration* configuration = configurations.GetAt(i);
        if (!configuration)
            continue;
        int di = ChannelCount(*configuration, true) - numInputs;
        int dout = ChannelCount(*configuration, false) - numOutputs;
        // A negative difference means too few channels on that side.
        if (di < 0 || dout < 0)
            continue;
        // For a host with 2 inputs and 2 outputs, alternatives of 4/4, 2/4 and 2/2 leave 2/2, 0/2
        // and 0/0 spare, so each replaces the one before. A 3/2 does not replace a 2/3, because it
        // spares an output at the cost of an input.
        if (best < 0 || (di < bestIn && dout <= bestOut) || (di <= bestIn && dout < bestOut))
        {
            best = i;
            bestIn = di;
            bestOut = dout;
        }
    }
    return best;
}

bool FillPinProperties(const IIOConfiguration& configuration, const IProcessInfo& info, bool input, int index,
                       int hostArrangement, int hostChannels, VstPinProperties& pin)
{
    // Reset first, so a false return leaves an empty pin and an inactive pin keeps its flags at 0.
    pin = VstPinProperties{};
    if (index < 0)
        return false;
    int channels = ChannelCount(configuration, input);
    if (index >= channels)
    {
        if (index >= ChannelCount(info, input))
            return false;
        // The size passed is one less than the label's, which leaves room for the terminator.
        CopyHostString(pin.label, ChannelName(info, input, index), sizeof(pin.label) - 1);
        return true;
    }
    pin.flags = kVstPinIsActive;
    pin.arrangementType = kSpeakerArrUserDefined;
    if (channels == 2)
    {
        // Only the first pin of a pair carries the stereo flag.
        if (index == 0)
            pin.flags |= kVstPinIsStereo;
        pin.arrangementType = kSpeakerArrStereo;
    }
    CopyHostString(pin.label, ChannelName(configuration, input, index), sizeof(pin.label) - 1);
    const auto& buses = input ? configuration.GetInputBuses() : configuration.GetOutputBuses();
    for (int b = 0; b < buses.GetCount(); ++b)
    {
        const IBusInfo* bus = buses.GetAt(b);
        if (!bus)
            continue;
        int first = bus->GetFirstChannel();
        int count = bus->GetChannelsCount();
        // Stopping here relies on the buses being ordered by their first channel.
        if (first > index)
            break;
        if (index == first && count == 2)
            pin.flags |= kVstPinIsStereo;
        // With a stereo bus at channel 0 and a mono bus at channel 2, pin 2 lies past the first
        // bus (2 < 0 + 2 fails) and inside the second (2 < 2 + 1), so it becomes mono.
        if (index < first + count)
        {
            pin.arrangementType = count == 1   ? kSpeakerArrMono
                                  : count == 2 ? kSpeakerArrStereo
                                               : kSpeakerArrUserDefined;
        }
    }
    // Comes after the buses because the host's own arrangement overrides theirs.
    if (hostArrangement != kSpeakerArrEmpty)
    {
        pin.flags |= kVstPinUseSpeaker;
        pin.arrangementType = hostArrangement;
    }
    else if (hostChannels > 1 && pin.arrangementType == kSpeakerArrUserDefined)
    {
        pin.flags |= kVstPinIsStereo;
    }
    return true;
}
} // namespace OrvikExt::VSTPlugin

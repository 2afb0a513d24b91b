#pragma once

namespace Orvik::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
} // namespace Orvik::Audio::DSP

namespace OrvikExt::VSTPlugin
{
struct VstPinProperties;

// The alternative of the process description that holds the host's channel
// counts with the least spare channels: among those with at least that many
// inputs and outputs, the first one, replaced by a later one that has fewer
// spare channels on one side and not more on the other. -1 when none holds them.
int FindIOConfiguration(const Orvik::Audio::DSP::IProcessInfo& info, int numInputs, int numOutputs);

// Describes pin index of one side of the configuration to the host. Pins past
// the configuration's channels but named by the process description are
// reported inactive; false for a pin beyond those. hostArrangement is the
// speaker arrangement type the host set for the side (-1 none); hostChannels
// the channels in use on the side.
bool FillPinProperties(const Orvik::Audio::DSP::IIOConfiguration& configuration,
                       const Orvik::Audio::DSP::IProcessInfo& info, bool input, int index,
                       int hostArrangement, int hostChannels, VstPinProperties& pin);
} // namespace OrvikExt::VSTPlugin

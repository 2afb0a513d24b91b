#pragma once

#include "dsp/IProcessInfo.h"
#include "dsp/ProcessingSetup.h"

namespace Orvik::Audio::DSP
{
// Choosing and reading the I/O configurations of a process description.

// The index of the alternative that best fits the wanted channel counts
// (clamped to the main configuration's; negative = all) and bus counts (0 =
// no wish), or -1. Alternatives with too few channels are skipped; an exact
// fit wins at once; otherwise the smallest channel distance, then the
// smallest bus distance that is not short of busses where the best was not.
// A side without declared busses counts one bus when it has channels.
int FindIOConfiguration(const IProcessInfo& info, int inputs, int outputs, int inputBuses = 0,
                        int outputBuses = 0);
// Selects the configuration for the setup's channel counts (no bus wishes)
// and limits the counts to it; negative counts stay negative.
void AdaptSetupToIOConfiguration(const IProcessInfo& info, ProcessingSetup& setup);
// The configuration at index, or the main one when index is outside the list.
const IIOConfiguration& GetIOConfiguration(const IProcessInfo& info, int index);
// A zero count takes the other side's count; two zeros become 2 and 2.
void DefaultChannelCounts(int& inputs, int& outputs);
void GetConfigurationChannelCounts(const IIOConfiguration& configuration, int& inputs, int& outputs);
// The 1-based position of the first bus at which the channel sum reaches
// channels; without such a bus 0 for 0 channels, else 1 when the side has
// channels, else 0.
int GetInputBusesFor(const IIOConfiguration& configuration, int channels);
int GetOutputBusesFor(const IIOConfiguration& configuration, int channels);
// The most declared busses among the main configuration and the alternatives.
int GetMaxInputBuses(const IProcessInfo& info);
int GetMaxOutputBuses(const IProcessInfo& info);
} // namespace Orvik::Audio::DSP

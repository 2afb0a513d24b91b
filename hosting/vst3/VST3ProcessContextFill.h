#pragma once

#include "hosting/vst3/abi/IAudioProcessor.h"

namespace Orvik::Audio::DSP
{
class ITransportInfo;
}

namespace Orvik::Audio::VST3Host
{
// The context of a call: cleared, the sample rate, the transport when
// there is one, and the system time.
void FillVST3ProcessContext(OrvikExt::VST3::ProcessContext& context, const DSP::ITransportInfo* transport,
                            double sampleRate);
// Moves the context on by n samples: positions while playing or recording
// (bar start by whole bars), the system time always.
void AdvanceVST3ProcessContext(OrvikExt::VST3::ProcessContext& context, int n);
} // namespace Orvik::Audio::VST3Host

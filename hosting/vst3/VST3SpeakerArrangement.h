#pragma once

#include "hosting/vst3/abi/VST3Base.h"

namespace Orvik::Audio::VST3Host
{
// The arrangement a bus of that many channels gets by default; 0 for a
// count without one.
OrvikExt::VST3::SpeakerArrangement DefaultSpeakerArrangement(int channels);
// The channels of an arrangement: its bits.
int CountSpeakers(OrvikExt::VST3::SpeakerArrangement arrangement);
} // namespace Orvik::Audio::VST3Host

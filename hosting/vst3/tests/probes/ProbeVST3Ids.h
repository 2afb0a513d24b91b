#pragma once

#include "hosting/vst3/abi/VST3Base.h"

namespace Orvik::Audio::VST3Host::Probes
{
// The probe's audio-effect classes (index k) and its controller class.
constexpr OrvikExt::VST3::TUID ProbeAudioClass(int k)
{
    return OrvikExt::VST3::MakeTUID(0x50524F42, 0x45465800u + OrvikExt::VST3::uint32(k), 0x11112222,
                                    0x33334444);
}
constexpr OrvikExt::VST3::TUID kProbeControllerClass =
    OrvikExt::VST3::MakeTUID(0x50524F42, 0x45435400, 0x11112222, 0x33334444);

constexpr OrvikExt::VST3::uint32 kGainID = 100;
constexpr OrvikExt::VST3::uint32 kBypassID = 200;
constexpr OrvikExt::VST3::uint32 kProgramID = 300;
// The parameter MIDI controller 7 and pitch bend map to.
constexpr OrvikExt::VST3::uint32 kMappedID = 1000;
} // namespace Orvik::Audio::VST3Host::Probes

#pragma once

#include "dsp/CAudioInitSetup.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP
{
class IProcessInfo;

// A policy, supplied through a description's metadata ("AudioInitConfig"),
// that adapts the audio configuration offered to a processor.
class IAudioInitConfig
{
public:
    // Fills out with the configuration to prepare the processor with and
    // returns it.
    virtual CAudioInitSetup& Adjust(CAudioInitSetup& out, const IProcessInfo& info,
                                    const CAudioInitSetup& requested) const = 0;
    virtual ~IAudioInitConfig() = default;
};
} // namespace Orvik::Audio::DSP

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::IAudioInitConfig>
{
    static constexpr const char* Name = "IAudioInitConfig";
    static constexpr const char* Id = "{A0BE585B-1E48-4115-926B-735420DD2024}";
};
} // namespace Orvik::Runtime

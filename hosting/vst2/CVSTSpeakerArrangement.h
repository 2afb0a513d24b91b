#pragma once

#include "plugin/vst2/abi/VstSpeakerArrangement.h"

#include <memory>

namespace Orvik::Audio::VSTHost
{
// The arrangement handed to effSetSpeakerArrangement for a channel count:
// empty, mono, stereo, else user-defined; room for max(count, 8) speakers,
// each used one without a place and of undefined type.
class CVSTSpeakerArrangement
{
public:
    explicit CVSTSpeakerArrangement(int channels);

    OrvikExt::VSTPlugin::VstSpeakerArrangement* Get()
    {
        return reinterpret_cast<OrvikExt::VSTPlugin::VstSpeakerArrangement*>(m_bytes.get());
    }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
};
} // namespace Orvik::Audio::VSTHost

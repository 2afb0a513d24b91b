/*
 * Builds a speaker arrangement of run-time length in one byte block, because the ABI struct
 * declares a fixed array of 8 speakers.
 */
#include "hosting/vst2/CVSTSpeakerArrangement.h"

#include <algorithm>
#include <cstddef>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

CVSTSpeakerArrangement::CVSTSpeakerArrangement(int channels)
{
    // A negative count is treated as 0 and gives the empty arrangement.
    channels = std::max(channels, 0);
    std::size_t room = std::size_t(std::max(channels, 8));
    // The header up to the array plus the entries: 2 channels still get 8 entries, the full
    // declared struct, while 12 channels get 12. The block is zeroed, so fields not set below read
    // as 0.
    std::size_t size = offsetof(VstSpeakerArrangement, speakers) + room * sizeof(VstSpeakerProperties);
    m_bytes.reset(new unsigned char[size]());
    VstSpeakerArrangement* arrangement = Get();
    switch (channels)
    {
    case 0:
        arrangement->type = kSpeakerArrEmpty;
        break;
    case 1:
        arrangement->type = kSpeakerArrMono;
        break;
    case 2:
        arrangement->type = kSpeakerArrStereo;
        break;
    default:
        arrangement->type = kSpeakerArrUserDefined;
        break;
    }
    arrangement->numChannels = channels;
    // The array runs past its declared 8 entries.
    VstSpeakerProperties* speakers = arrangement->speakers;
    for (int i = 0; i < channels; ++i)
        speakers[i].type = kSpeakerUndefined;
}
} // namespace Orvik::Audio::VSTHost

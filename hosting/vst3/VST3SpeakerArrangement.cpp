/*
 * Maps channel counts to speaker bit masks and masks back to counts, one bit standing for one
 * channel.
 */
#include "hosting/vst3/VST3SpeakerArrangement.h"

#include <bit>
#include <iterator>

namespace Orvik::Audio::VST3Host
{
using OrvikExt::VST3::SpeakerArrangement;

SpeakerArrangement DefaultSpeakerArrangement(int channels)
{
    // Indexed by channel count; each mask has as many bits set as its index.
    static constexpr SpeakerArrangement kByCount[] = {0,       0x80000, 0x3,     0x7,     0x107,
                                                      0x37,    0x3F,    0x13F,   0xFF,    0x2D037,
                                                      0x2D03F, 0x2D83F, 0x2F83F, 0x2FE37, 0x2FE3F};
    if (channels >= 0 && channels < int(std::size(kByCount)))
        return kByCount[channels];
    // Must precede the range below, which also contains 24.
    if (channels == 24)
        return 0x7307FFFF;
    // Sets the lowest bits, so 16 channels give 0xFFFF.
    if (channels >= 15 && channels <= 31)
        return (SpeakerArrangement(1) << channels) - 1;
    return 0;
}

int CountSpeakers(SpeakerArrangement arrangement)
{
    return std::popcount(arrangement);
}
} // namespace Orvik::Audio::VST3Host

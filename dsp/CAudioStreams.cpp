/*
 * Gives list access to an array of stream records; GetAt returns the address of the record itself,
 * so changes made through it reach the array.
 */
#include "dsp/CAudioStreams.h"

namespace Orvik::Audio::DSP
{
CAudioStreams::CAudioStreams(int count, CAudioStream* items, bool ownsItems)
    : items(items), ownsItems(ownsItems), m_count(items != nullptr ? count : 0)
{
}

CAudioStreams::~CAudioStreams()
{
    if (ownsItems)
    {
        delete[] items;
    }
}

const IAudioStream* CAudioStreams::GetAt(int index) const
{
    return items != nullptr ? &items[index] : nullptr;
}

IAudioStream* CAudioStreams::GetAt(int index)
{
    return items != nullptr ? &items[index] : nullptr;
}
} // namespace Orvik::Audio::DSP

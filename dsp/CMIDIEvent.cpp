/*
 * Copies MIDI events with all 4 stored bytes, whatever the size; a source that returns null for
 * its data leaves the bytes at 0.
 */
#include "dsp/CMIDIEvent.h"

#include <algorithm>

namespace Orvik::Audio::MIDI
{
CMIDIEvent::CMIDIEvent(const IConstMIDIEvent& other) : size(other.GetSize()), time(other.GetTime())
{
    if (const unsigned char* bytes = other.GetData())
    {
        std::copy_n(bytes, 4, data);
    }
}

CMIDIEvent& CMIDIEvent::operator=(const CMIDIEvent& other)
{
    std::copy_n(other.data, 4, data);
    size = other.size;
    time = other.time;
    return *this;
}
} // namespace Orvik::Audio::MIDI

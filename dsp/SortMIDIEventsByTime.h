#pragma once

#include "dsp/CMIDIEvent.h"

namespace Orvik::Audio::MIDI
{
// Event a comes before event b when its time is smaller.
inline bool CompareMIDIEventTimes(const CMIDIEvent& a, const CMIDIEvent& b)
{
    return a.time < b.time;
}

// Sorts count events in place by time, stably: events of equal time keep the
// order in which they were sent (a note-off then a note-on at one sample stay
// so). Needs no heap memory: the merge cache lives on the stack (64, 256 or
// 512 events by the count). Nothing for a null array or a count <= 0.
void SortMIDIEventsByTime(CMIDIEvent* events, int count);
} // namespace Orvik::Audio::MIDI

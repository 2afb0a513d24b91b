/*
 * Builds an outgoing event list in preallocated storage. The constructor points every slot at its
 * record once; Append then only fills records and advances the count.
 */
#include "plugin/vst2/CVSTMIDIOutBuffer.h"

#include <algorithm>
#include <cstring>

namespace OrvikExt::VSTPlugin
{
// The list is sized in pointer-sized words: those before the events array, plus one for each slot.
CVSTMIDIOutBuffer::CVSTMIDIOutBuffer()
    : m_list(offsetof(VstEvents, events) / sizeof(std::intptr_t) + kCapacity, 0), m_records(kCapacity)
{
    // The pointer array runs past its declared size.
    VstEvent** slots = GetList()->events;
    for (int i = 0; i < kCapacity; ++i)
        slots[i] = reinterpret_cast<VstEvent*>(&m_records[static_cast<std::size_t>(i)]);
}

bool CVSTMIDIOutBuffer::Append(const unsigned char* bytes, int size, int deltaFrames)
{
    VstEvents* list = GetList();
    if (list->numEvents >= kCapacity)
        return false;
    VstMidiEvent& record = m_records[static_cast<std::size_t>(list->numEvents)];
    // Clears what an earlier block left after Reset, so a 2-byte message carries no stale bytes.
    record = VstMidiEvent{};
    record.type = kVstMidiType;
    record.byteSize = sizeof(VstMidiEvent);
    record.deltaFrames = deltaFrames;
    if (bytes)
        std::memcpy(record.midiData, bytes, static_cast<std::size_t>(std::clamp(size, 0, 4)));
    ++list->numEvents;
    return true;
}
} // namespace OrvikExt::VSTPlugin

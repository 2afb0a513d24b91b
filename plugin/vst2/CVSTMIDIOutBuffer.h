#pragma once

#include "plugin/vst2/abi/VstEvents.h"

#include <vector>

namespace OrvikExt::VSTPlugin
{
// The MIDI events an effect sends to the host after a block: an event list
// header with room for a fixed number of preallocated MIDI records, so that
// filling and sending it never allocates.
class CVSTMIDIOutBuffer
{
public:
    static constexpr int kCapacity = 2048;

    CVSTMIDIOutBuffer();
    CVSTMIDIOutBuffer(const CVSTMIDIOutBuffer&) = delete;
    CVSTMIDIOutBuffer& operator=(const CVSTMIDIOutBuffer&) = delete;

    // Fills the next record with at most 4 of the bytes; false when full.
    bool Append(const unsigned char* bytes, int size, int deltaFrames);
    int GetCount() const { return GetList()->numEvents; }
    VstEvents* GetList() { return reinterpret_cast<VstEvents*>(m_list.data()); }
    const VstEvents* GetList() const { return reinterpret_cast<const VstEvents*>(m_list.data()); }
    void Reset() { GetList()->numEvents = 0; }

private:
    // The header followed by the pointer array, as pointer-sized words.
    std::vector<std::intptr_t> m_list;
    std::vector<VstMidiEvent> m_records;
};
} // namespace OrvikExt::VSTPlugin

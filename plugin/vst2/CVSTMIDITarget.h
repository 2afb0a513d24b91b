#pragma once

#include "dsp/IMIDITarget.h"

namespace OrvikExt::VSTPlugin
{
class CVSTMIDIOutBuffer;

// The graph's MIDI output for one block: events go into the effect's
// outgoing buffer, which the effect sends to the host after the block.
class CVSTMIDITarget : public Orvik::Audio::MIDI::IMIDITarget
{
public:
    explicit CVSTMIDITarget(CVSTMIDIOutBuffer& buffer) : m_buffer(buffer) {}

    // False when the buffer is full.
    bool SendEvent(const Orvik::Audio::MIDI::IConstMIDIEvent& event) override;
    // Sends in order and stops at the first refusal.
    bool
    SendEvents(const Orvik::Containers::IConstVector<Orvik::Audio::MIDI::IConstMIDIEvent>& events) override;

private:
    CVSTMIDIOutBuffer& m_buffer;
};
} // namespace OrvikExt::VSTPlugin

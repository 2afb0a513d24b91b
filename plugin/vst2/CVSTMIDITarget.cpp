/*
 * Passes graph MIDI on to an outgoing buffer held by reference, which must therefore outlive the
 * target.
 */
#include "plugin/vst2/CVSTMIDITarget.h"

#include "plugin/vst2/CVSTMIDIOutBuffer.h"

#include "dsp/IConstMIDIEvent.h"

namespace OrvikExt::VSTPlugin
{
bool CVSTMIDITarget::SendEvent(const Orvik::Audio::MIDI::IConstMIDIEvent& event)
{
    return m_buffer.Append(event.GetData(), event.GetSize(), static_cast<int>(event.GetTime()));
}

bool CVSTMIDITarget::SendEvents(
    const Orvik::Containers::IConstVector<Orvik::Audio::MIDI::IConstMIDIEvent>& events)
{
    for (int i = 0; i < events.GetCount(); ++i)
    {
        // A null entry ends the batch as a refusal does; events sent before it stay in the buffer.
        const Orvik::Audio::MIDI::IConstMIDIEvent* event = events.GetAt(i);
        if (!event || !SendEvent(*event))
            return false;
    }
    return true;
}
} // namespace OrvikExt::VSTPlugin

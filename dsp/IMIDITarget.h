#pragma once

#include "dsp/IConstMIDIEvent.h"

#include "foundation/containers/IConstVector.h"

namespace Orvik::Audio::MIDI
{
// A receiver of MIDI events.
class IMIDITarget
{
public:
    // True when the event was accepted.
    virtual bool SendEvent(const IConstMIDIEvent& event) = 0;
    // True when every event was accepted.
    virtual bool SendEvents(const Containers::IConstVector<IConstMIDIEvent>& events) = 0;
    virtual ~IMIDITarget() = default;
};
} // namespace Orvik::Audio::MIDI

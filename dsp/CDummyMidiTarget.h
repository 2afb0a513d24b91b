#pragma once

#include "dsp/IMIDITarget.h"

namespace Orvik::Audio::MIDI
{
// A target that accepts every event and keeps none: the output of a filter
// whose MIDI is routed around it.
class CDummyMidiTarget : public virtual IMIDITarget
{
public:
    bool SendEvent(const IConstMIDIEvent&) override { return true; }
    bool SendEvents(const Containers::IConstVector<IConstMIDIEvent>&) override { return true; }
};
} // namespace Orvik::Audio::MIDI

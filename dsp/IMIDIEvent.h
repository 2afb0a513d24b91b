#pragma once

#include "dsp/IConstMIDIEvent.h"

namespace Orvik::Audio::MIDI
{
// A MIDI event that can be changed. The setters below change the bytes of
// the message, never its size: a caller that builds a message sets the size
// first. Each does nothing when the event has no bytes.
class IMIDIEvent : public virtual IConstMIDIEvent
{
public:
    using IConstMIDIEvent::GetData;

    virtual void SetSize(int size) = 0;
    virtual unsigned char* GetData() = 0;
    virtual void SetTime(double time) = 0;

    // Sets the status byte's channel bits to channel - 1 (channel 1 to 16);
    // a channel below 1 changes nothing. Returns the bytes.
    unsigned char* SetChannel(int channel);
    // Sets the status byte's kind bits, keeping the channel; a kind outside
    // note off to channel pressure changes nothing. Returns the bytes.
    unsigned char* SetType(int type);
    // The second byte becomes value & 0x7F when the event has 2 bytes.
    void SetData1(int value);
    // The third byte becomes value & 0x7F when the event has 3 bytes.
    void SetData2(int value);
};
} // namespace Orvik::Audio::MIDI

#pragma once

#include "dsp/IMIDIEvent.h"

namespace Orvik::Audio::MIDI
{
// A MIDI short message of up to 4 bytes with its time. Longer messages
// (system exclusive) cannot be carried.
class CMIDIEvent : public virtual IMIDIEvent
{
public:
    // Bytes 0 0 0 0, size 3, time 0.
    CMIDIEvent() = default;
    CMIDIEvent(const CMIDIEvent& other) = default;
    // Copies size, time and the first 4 bytes the source gives, whatever its size.
    explicit CMIDIEvent(const IConstMIDIEvent& other);
    CMIDIEvent& operator=(const CMIDIEvent& other);

    int GetSize() const override { return size; }
    const unsigned char* GetData() const override { return data; }
    double GetTime() const override { return time; }
    void SetSize(int value) override { size = value; }
    unsigned char* GetData() override { return data; }
    void SetTime(double value) override { time = value; }

    unsigned char data[4] = {0, 0, 0, 0};
    int size = 3;
    double time = 0.0;
};
} // namespace Orvik::Audio::MIDI

#pragma once

namespace Orvik::Audio::MIDI
{
// Kinds of MIDI channel messages, as GetType reports them.
enum EMIDIMessageType
{
    kMIDINoteOff = 0,
    kMIDINoteOn = 1,
    kMIDIControlChange = 2,
    kMIDIProgramChange = 3,
    kMIDIPitchBend = 4,
    kMIDIPolyPressure = 5,
    kMIDIChannelPressure = 6,
    // System messages, data without a status byte, or no bytes at all.
    kMIDINotChannelMessage = 7,
};

// A short MIDI message (status byte first) stamped with a time within the
// current block, for reading. The accessors below decode the message so that
// no caller decodes status bytes itself.
class IConstMIDIEvent
{
public:
    // The number of valid data bytes.
    virtual int GetSize() const = 0;
    // The data bytes; null when the event has none.
    virtual const unsigned char* GetData() const = 0;
    // Samples from the start of the current block; fractions are allowed.
    virtual double GetTime() const = 0;
    virtual ~IConstMIDIEvent() = default;

    // The status byte's low four bits plus 1 (1 to 16); 0 without bytes.
    int GetChannel() const;
    // The message kind from the status byte's high four bits.
    EMIDIMessageType GetType() const;
    // The second byte's low seven bits, or -1 with fewer than 2 bytes.
    int GetData1() const;
    // The third byte's low seven bits, or -1 with fewer than 3 bytes.
    int GetData2() const;
    // The two data bytes as a signed bend from -8192 to 8191 (0 at the
    // centre), or 0 with fewer than 3 bytes; the kind is not checked.
    int GetPitchBend() const;

protected:
    bool HasBytes() const { return GetSize() >= 1 && GetData() != nullptr; }
};
} // namespace Orvik::Audio::MIDI

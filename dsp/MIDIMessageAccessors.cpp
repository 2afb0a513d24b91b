/*
 * Reads and rewrites the fields of a channel message directly in the event's bytes. The first byte
 * carries the kind in its high four bits and the channel in its low four, so each setter of one
 * keeps the other's bits. The getters answer a missing byte with a fallback value, and the setters
 * then write nothing.
 */
#include "dsp/IConstMIDIEvent.h"
#include "dsp/IMIDIEvent.h"

namespace Orvik::Audio::MIDI
{
namespace
{
// Status high bits of the channel message kinds, by kind.
constexpr unsigned char kStatusOfType[] = {0x80, 0x90, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0};
} // namespace

int IConstMIDIEvent::GetChannel() const
{
    return HasBytes() ? (GetData()[0] & 0x0F) + 1 : 0;
}

EMIDIMessageType IConstMIDIEvent::GetType() const
{
    if (!HasBytes())
    {
        return kMIDINotChannelMessage;
    }
    const unsigned char status = GetData()[0] & 0xF0;
    // The table index is the kind itself, so SetType can look up what this search finds. A status
    // of 0xF0 matches no entry and falls through.
    for (int type = kMIDINoteOff; type < kMIDINotChannelMessage; ++type)
    {
        if (kStatusOfType[type] == status)
        {
            return static_cast<EMIDIMessageType>(type);
        }
    }
    return kMIDINotChannelMessage;
}

int IConstMIDIEvent::GetData1() const
{
    return GetSize() >= 2 && GetData() != nullptr ? GetData()[1] & 0x7F : -1;
}

int IConstMIDIEvent::GetData2() const
{
    return GetSize() >= 3 && GetData() != nullptr ? GetData()[2] & 0x7F : -1;
}

int IConstMIDIEvent::GetPitchBend() const
{
    if (GetSize() < 3 || GetData() == nullptr)
    {
        return 0;
    }
    const unsigned char* data = GetData();
    // Data byte 1 holds the low seven bits and byte 2 the high seven, centred on 64: 0x00 0x40
    // gives 0, 0x7F 0x7F gives 127 + 63 * 128 = 8191.
    return (data[1] & 0x7F) + ((data[2] & 0x7F) - 64) * 128;
}

unsigned char* IMIDIEvent::SetChannel(int channel)
{
    unsigned char* data = GetData();
    if (HasBytes() && channel > 0)
    {
        // Channels count from 1, the nibble from 0: channel 4 turns 0x90 into 0x93. The mask keeps
        // larger numbers out of the kind bits, so 17 wraps to channel 1.
        data[0] = static_cast<unsigned char>((data[0] & 0xF0) | ((channel - 1) & 0x0F));
    }
    return data;
}

unsigned char* IMIDIEvent::SetType(int type)
{
    unsigned char* data = GetData();
    if (HasBytes() && type >= kMIDINoteOff && type < kMIDINotChannelMessage)
    {
        data[0] = static_cast<unsigned char>(kStatusOfType[type] | (data[0] & 0x0F));
    }
    return data;
}

void IMIDIEvent::SetData1(int value)
{
    if (GetSize() >= 2 && GetData() != nullptr)
    {
        GetData()[1] = static_cast<unsigned char>(value & 0x7F);
    }
}

void IMIDIEvent::SetData2(int value)
{
    if (GetSize() >= 3 && GetData() != nullptr)
    {
        GetData()[2] = static_cast<unsigned char>(value & 0x7F);
    }
}
} // namespace Orvik::Audio::MIDI

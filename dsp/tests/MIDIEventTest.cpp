/*
 * Tests how MIDI messages are decoded and edited through the event interface, and how CMIDIEvent
 * is built or copied. Most cases build a CMIDIEvent from raw bytes with Event; CBytesEvent stands
 * behind the same interface with a buffer and size the test picks, so null data and size 0 can be
 * tried separately.
 */
#include "dsp/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
using namespace Orvik::Audio::MIDI;

// The size follows the list, so short and empty messages can be built; the list must fit into the
// event's data array.
CMIDIEvent Event(std::initializer_list<unsigned char> bytes)
{
    CMIDIEvent event;
    event.size = static_cast<int>(bytes.size());
    int i = 0;
    for (const unsigned char byte : bytes)
    {
        event.data[i++] = byte;
    }
    return event;
}

// An event of the interface whose bytes a test controls, null ones included.
class CBytesEvent : public virtual IMIDIEvent
{
public:
    // Keeps the pointer without owning the bytes, so the caller's array must outlive the event.
    CBytesEvent(unsigned char* bytes, int size) : m_bytes(bytes), m_size(size) {}
    int GetSize() const override { return m_size; }
    const unsigned char* GetData() const override { return m_bytes; }
    double GetTime() const override { return 1.5; }
    void SetSize(int size) override { m_size = size; }
    unsigned char* GetData() override { return m_bytes; }
    void SetTime(double) override {}

private:
    unsigned char* m_bytes;
    int m_size;
};

TEST(MIDIMessageAccessors, DecodeKindChannelAndDataBytes)
{
    struct SCase
    {
        CMIDIEvent event;
        EMIDIMessageType type;
        int channel;
        int data1;
        int data2;
        int bend;
    };
    // The low four bits plus 1 give the channel, even for 0xF8, which is no channel message (8 + 1
    // = 9). Data bytes lose their top bit: 0xBC becomes 0x3C. Bend is data1 + (data2 - 64) * 128
    // for any type, and 0 when the second data byte is absent.
    const SCase cases[] = {
        {Event({0x9A, 60, 100}), kMIDINoteOn, 11, 60, 100, 60 + (100 - 64) * 128},
        {Event({0x80, 0xBC, 0xFF}), kMIDINoteOff, 1, 0x3C, 0x7F, 0x3C + 63 * 128},
        {Event({0xB3, 7, 0}), kMIDIControlChange, 4, 7, 0, 7 - 64 * 128},
        {Event({0xC0, 5}), kMIDIProgramChange, 1, 5, -1, 0},
        {Event({0xE0, 0x00, 0x40}), kMIDIPitchBend, 1, 0, 0x40, 0},
        {Event({0xEF, 0x7F, 0x7F}), kMIDIPitchBend, 16, 0x7F, 0x7F, 8191},
        {Event({0xE0, 0x00, 0x00}), kMIDIPitchBend, 1, 0, 0, -8192},
        {Event({0xA1, 1, 2}), kMIDIPolyPressure, 2, 1, 2, 1 + (2 - 64) * 128},
        {Event({0xD2, 9}), kMIDIChannelPressure, 3, 9, -1, 0},
        {Event({0xF8}), kMIDINotChannelMessage, 9, -1, -1, 0},
        {Event({0x40, 1, 2}), kMIDINotChannelMessage, 1, 1, 2, 1 + (2 - 64) * 128},
        {Event({}), kMIDINotChannelMessage, 0, -1, -1, 0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.event.GetType(), c.type) << int(c.event.data[0]);
        EXPECT_EQ(c.event.GetChannel(), c.channel) << int(c.event.data[0]);
        EXPECT_EQ(c.event.GetData1(), c.data1) << int(c.event.data[0]);
        EXPECT_EQ(c.event.GetData2(), c.data2) << int(c.event.data[0]);
        EXPECT_EQ(c.event.GetPitchBend(), c.bend) << int(c.event.data[0]);
    }
}

TEST(MIDIMessageAccessors, SettersChangeOnlyTheirBitsAndNeverTheSize)
{
    CMIDIEvent event = Event({0xB0, 1, 2});
    EXPECT_EQ(event.SetChannel(16), event.data);
    EXPECT_EQ(event.data[0], 0xBF);
    // Channels run from 1 to 16, so 0 is ignored and the byte stays as it was.
    event.SetChannel(0);
    EXPECT_EQ(event.data[0], 0xBF);
    event = Event({0x93, 1, 2});
    event.SetType(kMIDIPitchBend);
    EXPECT_EQ(event.data[0], 0xE3);
    event.SetType(7);
    EXPECT_EQ(event.data[0], 0xE3);
    event.SetData1(200);
    // Values are masked to seven bits, not clamped: 200 - 128 = 72, and -1 becomes 0x7F.
    EXPECT_EQ(event.data[1], 72);
    event.SetData2(-1);
    EXPECT_EQ(event.data[2], 0x7F);

    CMIDIEvent shortEvent = Event({0xC0, 1});
    shortEvent.data[2] = 9;
    // The array has room for this byte, but size 2 excludes it from the message, so the write is
    // dropped.
    shortEvent.SetData2(5);
    EXPECT_EQ(shortEvent.data[2], 9);
    EXPECT_EQ(shortEvent.size, 2);
}

TEST(MIDIMessageAccessors, AnEventWithoutBytesIsNeverTouched)
{
    CBytesEvent none(nullptr, 3);
    EXPECT_EQ(none.GetType(), kMIDINotChannelMessage);
    EXPECT_EQ(none.GetChannel(), 0);
    EXPECT_EQ(none.GetData1(), -1);
    EXPECT_EQ(none.GetPitchBend(), 0);
    EXPECT_EQ(none.SetChannel(3), nullptr);
    EXPECT_EQ(none.SetType(1), nullptr);
    none.SetData1(1);
    none.SetData2(1);

    unsigned char bytes[] = {0x90, 1, 2, 3};
    // Here the bytes exist but size 0 puts them out of bounds, so the status byte must stay 0x90.
    CBytesEvent empty(bytes, 0);
    empty.SetChannel(5);
    empty.SetType(kMIDINoteOff);
    EXPECT_EQ(bytes[0], 0x90);
}

TEST(MIDIEvent, IsBuiltAsAThreeByteMessageAtTimeZeroOrCopiedFromAnyEvent)
{
    const CMIDIEvent fresh;
    EXPECT_EQ(fresh.GetSize(), 3);
    EXPECT_EQ(fresh.GetTime(), 0.0);
    EXPECT_EQ(std::vector<int>(fresh.data, fresh.data + 4), std::vector<int>({0, 0, 0, 0}));

    unsigned char bytes[] = {0xC5, 7, 8, 9};
    const CBytesEvent programChange(bytes, 2);
    const CMIDIEvent copy(programChange);
    EXPECT_EQ(copy.size, 2);
    EXPECT_EQ(copy.time, 1.5);
    // All four bytes are copied although the size is 2, so 8 and 9 arrive too.
    EXPECT_EQ(std::vector<int>(copy.data, copy.data + 4), std::vector<int>({0xC5, 7, 8, 9}));

    const CBytesEvent nothing(nullptr, 3);
    EXPECT_EQ(CMIDIEvent(nothing).data[0], 0);
}
} // namespace

/*
 * Defines the note and controller events exchanged with a plug-in during processing. Each is a
 * fixed 48-byte Event: a common header gives bus, time and type, and type tells which union member
 * holds the payload. IEventList hands events over by index. Data blocks and texts stay outside the
 * record and are reached by pointer, so their memory must last as long as the event is in use.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

#include <cstddef>

namespace OrvikExt::VST3
{
struct NoteOnEvent
{
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};
static_assert(sizeof(NoteOnEvent) == 20 && alignof(NoteOnEvent) == 4);
static_assert(offsetof(NoteOnEvent, pitch) == 2 && offsetof(NoteOnEvent, tuning) == 4 &&
              offsetof(NoteOnEvent, velocity) == 8 && offsetof(NoteOnEvent, length) == 12 &&
              offsetof(NoteOnEvent, noteId) == 16);

struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};
static_assert(sizeof(NoteOffEvent) == 16 && alignof(NoteOffEvent) == 4);
// The field order differs from NoteOnEvent: velocity is at 4 and tuning at 12, against 8 and 4
// there. Code must not read one struct through the other.
static_assert(offsetof(NoteOffEvent, pitch) == 2 && offsetof(NoteOffEvent, velocity) == 4 &&
              offsetof(NoteOffEvent, noteId) == 8 && offsetof(NoteOffEvent, tuning) == 12);

struct DataEvent
{
    uint32 size;
    uint32 type;
    // Copying the event copies this pointer, not the bytes behind it.
    const uint8* bytes;
};
static_assert(sizeof(DataEvent) == 16 && alignof(DataEvent) == 8);
static_assert(offsetof(DataEvent, type) == 4 && offsetof(DataEvent, bytes) == 8);

struct PolyPressureEvent
{
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};
static_assert(sizeof(PolyPressureEvent) == 12 && alignof(PolyPressureEvent) == 4);
static_assert(offsetof(PolyPressureEvent, pitch) == 2 && offsetof(PolyPressureEvent, pressure) == 4 &&
              offsetof(PolyPressureEvent, noteId) == 8);

struct NoteExpressionValueEvent
{
    uint32 typeId;
    int32 noteId;
    double value;
};
static_assert(sizeof(NoteExpressionValueEvent) == 16 && alignof(NoteExpressionValueEvent) == 8);
static_assert(offsetof(NoteExpressionValueEvent, noteId) == 4 &&
              offsetof(NoteExpressionValueEvent, value) == 8);

struct NoteExpressionTextEvent
{
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const char16* text;
};
static_assert(sizeof(NoteExpressionTextEvent) == 24 && alignof(NoteExpressionTextEvent) == 8);
// textLen ends at 12, but the pointer needs a multiple of 8, so four bytes of padding put text at
// 16. At 24 bytes this is the largest payload and sets the size of the union in Event.
static_assert(offsetof(NoteExpressionTextEvent, noteId) == 4 &&
              offsetof(NoteExpressionTextEvent, textLen) == 8 &&
              offsetof(NoteExpressionTextEvent, text) == 16);

struct ChordEvent
{
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const char16* text;
};
static_assert(sizeof(ChordEvent) == 16 && alignof(ChordEvent) == 8);
static_assert(offsetof(ChordEvent, bassNote) == 2 && offsetof(ChordEvent, mask) == 4 &&
              offsetof(ChordEvent, textLen) == 6 && offsetof(ChordEvent, text) == 8);

struct ScaleEvent
{
    int16 root;
    int16 mask;
    uint16 textLen;
    const char16* text;
};
static_assert(sizeof(ScaleEvent) == 16 && alignof(ScaleEvent) == 8);
// Three 16-bit fields end at 6, and two bytes of padding bring text to 8. In ChordEvent a fourth
// field fills that gap.
static_assert(offsetof(ScaleEvent, mask) == 2 && offsetof(ScaleEvent, textLen) == 4 &&
              offsetof(ScaleEvent, text) == 8);

struct LegacyMIDICCOutEvent
{
    // Unsigned, so it can hold numbers up to kCtrlQuarterFrame, 132; an int8 stops at 127.
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};
static_assert(sizeof(LegacyMIDICCOutEvent) == 4 && alignof(LegacyMIDICCOutEvent) == 1);
static_assert(offsetof(LegacyMIDICCOutEvent, channel) == 1 && offsetof(LegacyMIDICCOutEvent, value) == 2 &&
              offsetof(LegacyMIDICCOutEvent, value2) == 3);

struct Event
{
    enum EventTypes : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        // The top uint16 value, far from the run 0 to 7, so type must not be used as an index
        // without a range check.
        kLegacyMIDICCOutEvent = 65535
    };
    enum EventFlags : uint16
    {
        kIsLive = 1
    };

    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    // Set this together with the union member it names. With the wrong type, a NoteOffEvent's
    // velocity would be read as a NoteOnEvent's tuning, since both lie at offset 4.
    uint16 type;
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
// The header ends at 20, but the union contains doubles and pointers and so starts at 24. With 24
// bytes of payload the total is 48.
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 &&
              offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24 &&
              offsetof(Event, midiCCOut) == 24);

// Controller numbers of IMidiMapping and legacy controller events.
enum ControllerNumbers : int16
{
    // The values start just past the MIDI controllers 0 to 127, so both kinds share one number
    // range.
    kAfterTouch = 128,
    kPitchBend = 129,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131,
    kCtrlQuarterFrame = 132
};

class IEventList : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IEventList");
    virtual int32 getEventCount() = 0;
    // e is filled by the call; indexes run from 0 to getEventCount() - 1.
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;

protected:
    ~IEventList() = default;
};
} // namespace OrvikExt::VST3

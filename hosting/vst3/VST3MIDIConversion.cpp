/*
 * Translates single MIDI messages to VST 3 events or controller values, and VST 3 events back to
 * MIDI bytes. On the way in, notes and poly pressure become events, while controllers, aftertouch,
 * pitch bend and program changes become a controller number with a value. On the way out, DataByte
 * bounds the values and SetMessage puts the bytes together. The two directions share no state.
 */
#include "hosting/vst3/VST3MIDIConversion.h"

#include "dsp/CMIDIEvent.h"

#include <algorithm>
#include <cmath>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// Rounds to the nearest integer and clamps to 0-127, so the result never sets the top bit that
// marks a status byte. NaN and infinities are caught first, because lround has no defined result
// for them. A velocity of 0.5 arrives as 63.5 and becomes 64.
unsigned char DataByte(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 127L));
}

void SetMessage(MIDI::CMIDIEvent& message, int status, int channel, unsigned char a, unsigned char b,
                int size)
{
    // A channel outside 0-15 would spill into the status bits, so it falls back to 0.
    int outChannel = channel >= 0 && channel < 16 ? channel : 0;
    message.data[0] = static_cast<unsigned char>(status | outChannel);
    message.data[1] = a;
    message.data[2] = b;
    message.data[3] = 0;
    message.size = size;
}
} // namespace

CVST3InputEvent ConvertMIDIToVST3(const MIDI::IConstMIDIEvent& message)
{
    CVST3InputEvent converted;
    const unsigned char* data = message.GetData();
    int size = message.GetSize();
    if (!data || size < 1)
        return converted;
    // 0x93 splits into status 0x90 and channel 3. System messages (0xF0 and up) match no case
    // below and stay kNone.
    int status = data[0] & 0xF0;
    converted.channel = data[0] & 0x0F;
    // Data bytes the message lacks read as 0.
    int a = size > 1 ? data[1] & 0x7F : 0;
    int b = size > 2 ? data[2] & 0x7F : 0;
    Event& event = converted.event;
    event.flags = Event::kIsLive;
    switch (status)
    {
    case 0x90:
        // By MIDI convention a note-on with velocity 0 is a note-off, so it falls through and gets
        // release velocity 0.
        if (b > 0)
        {
            event.type = Event::kNoteOnEvent;
            event.noteOn = {int16(converted.channel), int16(a), 0.0f, float(b) / 127.0f, 0, -1};
            converted.kind = CVST3InputEvent::kEvent;
            break;
        }
        [[fallthrough]];
    case 0x80:
        event.type = Event::kNoteOffEvent;
        event.noteOff = {int16(converted.channel), int16(a), status == 0x80 ? float(b) / 127.0f : 0.0f, -1,
                         0.0f};
        converted.kind = CVST3InputEvent::kEvent;
        break;
    case 0xA0:
        event.type = Event::kPolyPressureEvent;
        event.polyPressure = {int16(converted.channel), int16(a), float(b) / 127.0f, -1};
        converted.kind = CVST3InputEvent::kEvent;
        break;
    case 0xB0:
        converted.kind = CVST3InputEvent::kController;
        converted.controller = CtrlNumber(a);
        converted.value = b / 127.0;
        break;
    case 0xC0:
        converted.kind = CVST3InputEvent::kProgramChange;
        converted.controller = kCtrlProgramChange;
        // The program number is kept as it is, not scaled to 0-1 like the controller values.
        converted.value = a;
        break;
    case 0xD0:
        converted.kind = CVST3InputEvent::kController;
        converted.controller = kAfterTouch;
        converted.value = a / 127.0;
        break;
    case 0xE0:
        // Half a bend value would be a wrong one, so a short message stays kNone.
        if (size < 3)
            break;
        converted.kind = CVST3InputEvent::kController;
        converted.controller = kPitchBend;
        // The second data byte holds the upper seven bits: bytes 0x00 0x40 give 64 * 128 = 8192,
        // and 8192 / 16383 is just above 0.5.
        converted.value = double((b << 7) | a) / 16383.0;
        break;
    default:
        break;
    }
    return converted;
}

bool ConvertVST3ToMIDI(const Event& event, MIDI::CMIDIEvent& message)
{
    message.time = event.sampleOffset;
    switch (event.type)
    {
    case Event::kNoteOnEvent:
        SetMessage(message, 0x90, event.noteOn.channel, DataByte(event.noteOn.pitch),
                   DataByte(double(event.noteOn.velocity) * 127.0), 3);
        return true;
    case Event::kNoteOffEvent:
        SetMessage(message, 0x80, event.noteOff.channel, DataByte(event.noteOff.pitch),
                   DataByte(double(event.noteOff.velocity) * 127.0), 3);
        return true;
    case Event::kPolyPressureEvent:
        SetMessage(message, 0xA0, event.polyPressure.channel, DataByte(event.polyPressure.pitch),
                   DataByte(double(event.polyPressure.pressure) * 127.0), 3);
        return true;
    case Event::kLegacyMIDICCOutEvent:
        break;
    default:
        return false;
    }
    const LegacyMIDICCOutEvent& cc = event.midiCCOut;
    unsigned char value = DataByte(cc.value);
    unsigned char value2 = DataByte(cc.value2);
    switch (cc.controlNumber)
    {
    case kAfterTouch:
        SetMessage(message, 0xD0, cc.channel, value, 0, 2);
        return true;
    case kPitchBend:
        SetMessage(message, 0xE0, cc.channel, value, value2, 3);
        // MIDI sends the low seven bits first, so value fills that place and value2 the high
        // seven.
        return true;
    case kCtrlProgramChange:
        SetMessage(message, 0xC0, cc.channel, value, 0, 2);
        return true;
    case kCtrlPolyPressure:
        SetMessage(message, 0xA0, cc.channel, value, value2, 3);
        return true;
    default:
        // A controller number must fit a data byte; larger ones without a case above have no MIDI
        // form.
        if (cc.controlNumber >= 128)
            return false;
        SetMessage(message, 0xB0, cc.channel, cc.controlNumber, value, 3);
        return true;
    }
}
} // namespace Orvik::Audio::VST3Host

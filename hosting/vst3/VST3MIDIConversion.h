#pragma once

#include "hosting/vst3/abi/VST3Events.h"

namespace Orvik::Audio::MIDI
{
class IConstMIDIEvent;
class CMIDIEvent;
} // namespace Orvik::Audio::MIDI

// MIDI messages as VST 3 events and back.
namespace Orvik::Audio::VST3Host
{
// A converted input message: a note or poly pressure event for the event
// list, or a controller kind (controller change, pitch bend, channel
// aftertouch, program change) with its controller number and value.
struct CVST3InputEvent
{
    enum Kind
    {
        kNone,
        kEvent,
        kController,
        kProgramChange
    };
    Kind kind = kNone;
    OrvikExt::VST3::Event event{};
    // 0-15.
    int channel = 0;
    OrvikExt::VST3::CtrlNumber controller = 0;
    // The controller's normalized value, or the program number.
    double value = 0.0;
};

CVST3InputEvent ConvertMIDIToVST3(const MIDI::IConstMIDIEvent& message);
// False for events that have no MIDI form.
bool ConvertVST3ToMIDI(const OrvikExt::VST3::Event& event, MIDI::CMIDIEvent& message);
} // namespace Orvik::Audio::VST3Host

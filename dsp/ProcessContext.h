#pragma once

#include "dsp/IAudioStream.h"

#include "foundation/containers/IVector.h"

namespace Orvik::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Orvik::Audio::MIDI

namespace Orvik::Audio::DSP
{
class IConstFilterPropertiesVariations;
class ITransportInfo;

// What a block operation is given. Pointers are not owned and are valid for
// the call only; the callee never changes the record. A filter that gives a
// member other streams or MIDI copies the record and replaces those fields.
// The default record is the empty context.
struct ProcessContext
{
    // Null when there are none.
    const Containers::IConstVector<IAudioStream>* inputs = nullptr;
    // The list is fixed; its streams are written by the filter.
    Containers::IVector<IAudioStream>* outputs = nullptr;
    int samples = -1;
    // Null when no input value changes in this block.
    const IConstFilterPropertiesVariations* variations = nullptr;
    // The block's events stamped with their sample offsets; null when none.
    const Containers::IConstVector<MIDI::IConstMIDIEvent>* midiInput = nullptr;
    MIDI::IMIDITarget* midiOutput = nullptr;
    const ITransportInfo* transport = nullptr;
    // 0 or 1 from the plug-in core; -1 when unset.
    int hostValue = -1;
    bool offline = false;
};
} // namespace Orvik::Audio::DSP

#pragma once

#include "foundation/containers/IVector.h"

namespace Orvik::Audio::Plugin
{
class IMIDICCSetting;
class IMIDIActionTriggerSetting;
class IMIDICCMessage;

// The MIDI settings of one plug-in instance: a CC assignment per input
// parameter ("Bypass" first) and per output parameter, the next and
// previous preset triggers, whether input parameter changes go out as MIDI,
// and the last control change received.
class IMIDIController
{
public:
    virtual bool IsMIDIOutForInputParamsEnabled() const = 0;
    virtual void SetMIDIOutForInputParamsEnabled(bool enabled) = 0;
    virtual const Containers::IVector<IMIDICCSetting>& GetInputSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetInputSettings() = 0;
    virtual const Containers::IVector<IMIDICCSetting>& GetOutputSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetOutputSettings() = 0;
    virtual const IMIDIActionTriggerSetting& GetNextPresetTrigger() const = 0;
    virtual IMIDIActionTriggerSetting& GetNextPresetTrigger() = 0;
    virtual const IMIDIActionTriggerSetting& GetPreviousPresetTrigger() const = 0;
    virtual IMIDIActionTriggerSetting& GetPreviousPresetTrigger() = 0;
    virtual IMIDICCMessage& GetLastMessage() = 0;
    virtual ~IMIDIController() = default;
};
} // namespace Orvik::Audio::Plugin

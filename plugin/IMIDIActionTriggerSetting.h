#pragma once

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
// The MIDI message that fires an action (next or previous preset): type
// (0 "CC", 1 "NoteOn"; incoming MIDI acts on "CC" only), channel (0 any,
// 1 to 16), controller number and the enabled flag. Setters fire the changed
// event only when the value differs.
class IMIDIActionTriggerSetting
{
public:
    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    virtual int GetType() const = 0;
    virtual void SetType(int type) = 0;
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~IMIDIActionTriggerSetting() = default;
};
} // namespace Orvik::Audio::Plugin

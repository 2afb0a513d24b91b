#pragma once

#include "plugin/EParamValueCurve.h"

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
// How one parameter follows MIDI and host automation: the channel (0 any,
// 1 to 16) and controller number that drive or carry it, whether MIDI and
// automation are on, the parameter values that controller values 0 and 127
// stand for, and the response curve between them. Setters store the value
// and fire the changed event only when it differs; ranges are not checked.
class IMIDICCSetting
{
public:
    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    // 0 "CC", 1 "NoteOnOff", 2 "Note"; incoming MIDI acts on "CC" only.
    virtual int GetType() const = 0;
    virtual void SetType(int type) = 0;
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetAutomationEnabled(bool enabled) = 0;
    virtual bool IsAutomationEnabled() const = 0;
    virtual DataModel::Objects::EParamValueCurve GetCurve() const = 0;
    virtual void SetCurve(int curve) = 0;
    virtual double GetMin() const = 0;
    virtual void SetMin(double value) = 0;
    virtual double GetMax() const = 0;
    virtual void SetMax(double value) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~IMIDICCSetting() = default;
};
} // namespace Orvik::Audio::Plugin

#pragma once

#include "foundation/containers/IVector.h"
#include "foundation/core/CCharString.h"

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
class IMIDICCSetting;

// The user's global choices, shared by every plug-in instance of the
// process: the skin file, the default MIDI CC assignments of every input and
// output parameter, the output refresh rate, the program change channel and
// whether input parameter changes go out as MIDI. Lists are copied element
// by element over the shorter of the two; neither is resized.
class IAudioPluginDefaultSettings
{
public:
    // Resets to the defaults, then reads the settings file when there is one.
    virtual void Load() = 0;
    // Writes the settings file, creating its folder; false, with the file as
    // it was, when it could not be written.
    virtual bool Save() = 0;
    virtual void SetSkinFile(const char* path) = 0;
    virtual void SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) = 0;
    virtual void SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) = 0;
    virtual void SetOutputRefreshRate(double rate) = 0;
    virtual void SetProgramChangeChannel(int channel) = 0;
    virtual void SetMIDIOutForInputParamsEnabled(bool enabled) = 0;
    virtual Core::CCharString GetSkinFile() const = 0;
    virtual void GetInputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const = 0;
    virtual void GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const = 0;
    virtual double GetOutputRefreshRate() const = 0;
    // -1 off, 0 any channel, 1 to 16.
    virtual int GetProgramChangeChannel() const = 0;
    virtual bool GetMIDIOutForInputParamsEnabled() const = 0;
    virtual Core::CCharString GetDefaultSkinFile() const = 0;
    virtual void GetDefaultInputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const = 0;
    virtual void GetDefaultOutputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const = 0;
    virtual double GetDefaultOutputRefreshRate() const = 0;
    virtual Core::IEventProvider& GetInputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputCCSettingsChangedEvent() = 0;
    // Never fired by the settings themselves.
    virtual Core::IEventProvider& GetExtraEvent() = 0;
    virtual Core::IEventProvider& GetOutputRefreshRateChangedEvent() = 0;
    virtual Core::IEventProvider& GetMIDIOutChangedEvent() = 0;
    virtual ~IAudioPluginDefaultSettings() = default;
};
} // namespace Orvik::Audio::Plugin

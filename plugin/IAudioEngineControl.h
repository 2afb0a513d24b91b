#pragma once

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
class ITransportControl;

// The audio engine of a plug-in that runs its own processing (a hosted
// effect has none): whether it runs, and its transport when it has one.
class IAudioEngineControl
{
public:
    virtual bool IsRunning() const = 0;
    virtual void SetRunning(bool running) = 0;
    virtual Core::IEventProvider& GetRunningChangedEvent() = 0;
    // Null without a transport.
    virtual ITransportControl* GetTransportControl() = 0;
    virtual ~IAudioEngineControl() = default;
};
} // namespace Orvik::Audio::Plugin

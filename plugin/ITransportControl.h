#pragma once

#include <cstdint>

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
// The transport of a plug-in that drives its own processing: play and record
// switches, the position in samples, the tempo and the time signature. The
// position has no event; the others fire theirs when they change.
class ITransportControl
{
public:
    virtual bool IsPlaying() const = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual Core::IEventProvider& GetPlayingChangedEvent() = 0;
    virtual bool IsRecording() const = 0;
    virtual void SetRecording(bool recording) = 0;
    virtual Core::IEventProvider& GetRecordingChangedEvent() = 0;
    virtual std::int64_t GetPosition() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    virtual double GetTempo() const = 0;
    virtual void SetTempo(double bpm) = 0;
    virtual Core::IEventProvider& GetTempoChangedEvent() = 0;
    virtual int GetTimeSignatureTop() const = 0;
    virtual void SetTimeSignatureTop(int top) = 0;
    virtual int GetTimeSignatureBottom() const = 0;
    virtual void SetTimeSignatureBottom(int bottom) = 0;
    virtual Core::IEventProvider& GetTimeSignatureChangedEvent() = 0;
    virtual ~ITransportControl() = default;
};
} // namespace Orvik::Audio::Plugin

#pragma once

#include <cstdint>

namespace Orvik::Audio::DSP
{
// The host's transport as a block sees it. A value the host did not provide
// reads as 0 or false.
class ITransportInfo
{
public:
    // Beats per minute.
    virtual double GetTempo() const = 0;
    virtual int GetTimeSigNumerator() const = 0;
    virtual int GetTimeSigDenominator() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsCycleActive() const = 0;
    virtual bool IsRecording() const = 0;
    // Position of the block's first sample on the timeline.
    virtual std::int64_t GetSamplePosition() const = 0;
    virtual double GetTimeInSeconds() const = 0;
    // Position in quarter notes.
    virtual double GetPPQPosition() const = 0;
    virtual double GetBarStartPosition() const = 0;
    virtual double GetCycleStart() const = 0;
    virtual double GetCycleEnd() const = 0;
    // The frame-rate code, 0 when unknown: 1 24 fps, 2 25 fps, 3 29.97 fps,
    // 4 29.97 fps drop-frame, 5 30 fps, 6 30 fps drop-frame, 9 23.976 fps,
    // 10 24.975 fps; 7 and 8 are further rates a host may name.
    virtual int GetSMPTEFrameRate() const = 0;
    // Offset of the block's first sample in frames.
    virtual double GetSMPTEOffset() const = 0;
    virtual ~ITransportInfo() = default;
};
} // namespace Orvik::Audio::DSP

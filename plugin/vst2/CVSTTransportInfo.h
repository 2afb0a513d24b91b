#pragma once

#include "dsp/ITransportInfo.h"

#include <cstdint>
#include <iterator>
#include <mutex>

namespace OrvikExt::VSTPlugin
{
class CVSTEffect;
struct VstTimeInfo;

// The host's transport for one block, as the filter graph reads it. The host
// is asked once, on the first read, from whichever thread reads first; a
// field the host did not mark valid reads as 0.
class CVSTTransportInfo : public Orvik::Audio::DSP::ITransportInfo
{
public:
    explicit CVSTTransportInfo(CVSTEffect& effect) : m_effect(effect) {}

    double GetTempo() const override;
    int GetTimeSigNumerator() const override;
    int GetTimeSigDenominator() const override;
    bool IsPlaying() const override;
    bool IsCycleActive() const override;
    bool IsRecording() const override;
    std::int64_t GetSamplePosition() const override;
    double GetTimeInSeconds() const override;
    double GetPPQPosition() const override;
    double GetBarStartPosition() const override;
    double GetCycleStart() const override;
    double GetCycleEnd() const override;
    int GetSMPTEFrameRate() const override;
    double GetSMPTEOffset() const override;

private:
    // The host's record when it has one and every flag in mask is set.
    const VstTimeInfo* Fetch(std::int32_t mask) const;

    CVSTEffect& m_effect;
    mutable std::once_flag m_fetched;
    mutable const VstTimeInfo* m_info = nullptr;
};
} // namespace OrvikExt::VSTPlugin

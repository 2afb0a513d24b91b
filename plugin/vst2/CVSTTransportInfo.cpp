/*
 * Turns the host's time record into the values the graph reads. Each getter gives Fetch the flag
 * its field depends on and gets back the shared record or null, which it turns into 0 or false.
 */
#include "plugin/vst2/CVSTTransportInfo.h"

#include "plugin/vst2/CVSTEffect.h"
#include "plugin/vst2/abi/VstTimeInfo.h"

namespace OrvikExt::VSTPlugin
{
namespace
{
// PPQ position, tempo, bars, cycle, time signature, SMPTE and clock.
constexpr std::int32_t kRequestMask = 0xFE00;

// The framework's frame-rate code of each host code.
constexpr int kFrameRates[] = {1, 2, 3, 5, 4, 6, 1, 1, 7, 8, 9, 10, 0, 0};
} // namespace

// Graph threads may read at the same time: call_once lets one of them ask the host while the
// others wait for m_info. A mask of 0 requires only that there is a record.
const VstTimeInfo* CVSTTransportInfo::Fetch(std::int32_t mask) const
{
    std::call_once(m_fetched, [this] { m_info = m_effect.getTimeInfo(kRequestMask); });
    if (!m_info || (m_info->flags & mask) != mask)
        return nullptr;
    return m_info;
}

double CVSTTransportInfo::GetTempo() const
{
    const VstTimeInfo* info = Fetch(kVstTempoValid);
    return info ? info->tempo : 0.0;
}

int CVSTTransportInfo::GetTimeSigNumerator() const
{
    const VstTimeInfo* info = Fetch(kVstTimeSigValid);
    return info ? info->timeSigNumerator : 0;
}

int CVSTTransportInfo::GetTimeSigDenominator() const
{
    const VstTimeInfo* info = Fetch(kVstTimeSigValid);
    return info ? info->timeSigDenominator : 0;
}

// The state flag is itself the mask, so a stopped transport and an absent record both read as
// false.
bool CVSTTransportInfo::IsPlaying() const
{
    return Fetch(kVstTransportPlaying) != nullptr;
}

bool CVSTTransportInfo::IsCycleActive() const
{
    return Fetch(kVstTransportCycleActive) != nullptr;
}

bool CVSTTransportInfo::IsRecording() const
{
    return Fetch(kVstTransportRecording) != nullptr;
}

std::int64_t CVSTTransportInfo::GetSamplePosition() const
{
    const VstTimeInfo* info = Fetch(0);
    if (!info)
        return 0;
    // Half away from zero.
    return static_cast<std::int64_t>(info->samplePos + (info->samplePos < 0.0 ? -0.5 : 0.5));
}

double CVSTTransportInfo::GetTimeInSeconds() const
{
    const VstTimeInfo* info = Fetch(0);
    // A rate of 0 would make the division below meaningless.
    if (!info || info->sampleRate == 0.0)
        return 0.0;
    return info->samplePos / info->sampleRate;
}

double CVSTTransportInfo::GetPPQPosition() const
{
    const VstTimeInfo* info = Fetch(kVstPpqPosValid);
    return info ? info->ppqPos : 0.0;
}

double CVSTTransportInfo::GetBarStartPosition() const
{
    const VstTimeInfo* info = Fetch(kVstBarsValid);
    return info ? info->barStartPos : 0.0;
}

double CVSTTransportInfo::GetCycleStart() const
{
    const VstTimeInfo* info = Fetch(kVstCyclePosValid);
    return info ? info->cycleStartPos : 0.0;
}

double CVSTTransportInfo::GetCycleEnd() const
{
    const VstTimeInfo* info = Fetch(kVstCyclePosValid);
    return info ? info->cycleEndPos : 0.0;
}

int CVSTTransportInfo::GetSMPTEFrameRate() const
{
    const VstTimeInfo* info = Fetch(kVstSmpteValid);
    // The host's code is checked before it indexes the 14 entries: code 3 gives 5, while -1 and 14
    // give 0.
    if (!info || info->smpteFrameRate < 0 || info->smpteFrameRate >= static_cast<int>(std::size(kFrameRates)))
        return 0;
    return kFrameRates[info->smpteFrameRate];
}

double CVSTTransportInfo::GetSMPTEOffset() const
{
    const VstTimeInfo* info = Fetch(kVstSmpteValid);
    // The host counts in eightieths of a frame, so an offset of 40 gives 0.5.
    return info ? info->smpteOffset * 0.0125 : 0.0;
}
} // namespace OrvikExt::VSTPlugin

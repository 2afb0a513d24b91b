/*
 * Turns the host's transport state into the time record a VST 2 effect reads. The record is both
 * input and output: its playing and recording bits from the previous call are compared with the
 * new ones, so the same record has to be passed for successive blocks. With or without a
 * transport, control ends in one shared step that stamps the clock and settles tempo and
 * signature.
 */
#include "hosting/vst2/VSTTimeInfoFill.h"

#include "dsp/ITransportInfo.h"

#include <chrono>
#include <cmath>
#include <iterator>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
// The effect's frame-rate code of each framework frame-rate code (0 stands
// for none and sets no valid bit).
constexpr std::int32_t kSmpteFrameRates[] = {
    0,
    kVstSmpte24fps,
    kVstSmpte25fps,
    kVstSmpte2997fps,
    kVstSmpte2997dfps,
    kVstSmpte30fps,
    kVstSmpte30dfps,
    kVstSmpteFilm16mm,
    kVstSmpteFilm35mm,
    kVstSmpte239fps,
    kVstSmpte249fps,
};

// Runs last on both paths because it judges the tempo and signature already in the record; called
// earlier, it would replace them with the defaults.
void Complete(VstTimeInfo& info)
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    info.nanoSeconds = double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    info.flags |= kVstNanosValid;
    if (info.tempo != 0.0)
        info.flags |= kVstTempoValid;
    else
        info.tempo = 100.0;
    if (info.timeSigNumerator != 0 && info.timeSigDenominator != 0)
        info.flags |= kVstTimeSigValid;
    else
    {
        info.timeSigNumerator = 4;
        info.timeSigDenominator = 4;
    }
    info.flags |= kVstBarsValid | kVstPpqPosValid;
}
} // namespace

void FillVSTTimeInfo(VstTimeInfo& info, const DSP::ITransportInfo* transport, double sampleRate)
{
    const std::int32_t transportBits = kVstTransportPlaying | kVstTransportRecording;
    // Has to be read before the reset below wipes the flags, or there would be nothing to compare
    // the new state with.
    std::int32_t previous = info.flags & transportBits;
    info = VstTimeInfo{};
    info.sampleRate = sampleRate;
    if (!transport)
    {
        Complete(info);
        return;
    }
    info.samplePos = double(transport->GetSamplePosition());
    info.tempo = transport->GetTempo();
    info.timeSigNumerator = transport->GetTimeSigNumerator();
    info.timeSigDenominator = transport->GetTimeSigDenominator();
    info.ppqPos = transport->GetPPQPosition();
    info.barStartPos = transport->GetBarStartPosition();
    if (transport->IsPlaying())
        info.flags |= kVstTransportPlaying;
    if (transport->IsRecording())
        info.flags |= kVstTransportRecording;
    if ((info.flags & transportBits) != previous)
        info.flags |= kVstTransportChanged;
    if (transport->IsCycleActive())
    {
        info.cycleStartPos = transport->GetCycleStart();
        info.cycleEndPos = transport->GetCycleEnd();
        info.flags |= kVstTransportCycleActive | kVstCyclePosValid;
    }
    // The record counts in eightieths of a frame, so an offset of 1.5 frames becomes 120.
    // Converting NaN or a value beyond 32 bits to an integer is undefined, so such offsets are not
    // stored.
    double subframes = transport->GetSMPTEOffset() * 80.0;
    if (std::isfinite(subframes) && std::fabs(subframes) < 2147483647.0)
        info.smpteOffset = std::int32_t(subframes);
    int rate = transport->GetSMPTEFrameRate();
    // Excludes 0 as well as codes past the table; code 2, for example, selects 25 fps.
    if (rate > 0 && rate < int(std::size(kSmpteFrameRates)))
    {
        info.smpteFrameRate = kSmpteFrameRates[rate];
        info.flags |= kVstSmpteValid;
    }
    Complete(info);
}
} // namespace Orvik::Audio::VSTHost

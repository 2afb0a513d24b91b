/*
 * Describes the transport and the clock to a plug-in for a process call. Filling reads the
 * transport once and stamps the time; advancing works from the context alone, using the rate,
 * tempo, time signature and play flags stored there. A context must therefore be filled before it
 * is advanced.
 */
#include "hosting/vst3/VST3ProcessContextFill.h"

#include "dsp/ITransportInfo.h"

#include <chrono>
#include <cmath>

namespace Orvik::Audio::VST3Host
{
using OrvikExt::VST3::ProcessContext;

void FillVST3ProcessContext(ProcessContext& context, const DSP::ITransportInfo* transport, double sampleRate)
{
    // Clearing first drops flags and positions of an earlier call, so without a transport only the
    // rate and the system time are set.
    context = ProcessContext{};
    context.sampleRate = sampleRate;
    if (transport)
    {
        context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                        ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
        context.projectTimeSamples = transport->GetSamplePosition();
        context.tempo = transport->GetTempo();
        context.timeSigNumerator = transport->GetTimeSigNumerator();
        context.timeSigDenominator = transport->GetTimeSigDenominator();
        context.projectTimeMusic = transport->GetPPQPosition();
        context.barPositionMusic = transport->GetBarStartPosition();
        if (transport->IsPlaying())
            context.state |= ProcessContext::kPlaying;
        if (transport->IsRecording())
            context.state |= ProcessContext::kRecording;
        if (transport->IsCycleActive())
        {
            context.cycleStartMusic = transport->GetCycleStart();
            context.cycleEndMusic = transport->GetCycleEnd();
            context.state |= ProcessContext::kCycleActive | ProcessContext::kCycleValid;
        }
    }
    // The steady clock does not jump when the wall clock is set; its value is only meaningful as a
    // difference.
    context.systemTime = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    context.state |= ProcessContext::kSystemTimeValid;
}

void AdvanceVST3ProcessContext(ProcessContext& context, int n)
{
    const double rate = context.sampleRate;
    if (context.state & (ProcessContext::kPlaying | ProcessContext::kRecording))
    {
        context.projectTimeSamples += n;
        if (rate > 1.0)
        {
            double quarters = n / rate * context.tempo / 60.0;
            if (context.timeSigDenominator != 0)
                quarters *= 4.0 / context.timeSigDenominator;
            context.projectTimeMusic += quarters;
        }
        // The bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3.
        double barLength = context.timeSigDenominator != 0
                               ? context.timeSigNumerator * 4.0 / context.timeSigDenominator
                               : double(context.timeSigNumerator);
        if (barLength > 0.0 && std::isfinite(context.projectTimeMusic) &&
            std::isfinite(context.barPositionMusic))
        {
            // Whole bars at once, so a far position costs no loop.
            double bars = std::floor((context.projectTimeMusic - context.barPositionMusic) / barLength);
            // From bar start 0 in 4/4, position 9.5 gives floor(2.375) = 2 bars and a new start of
            // 8. The start is never moved back.
            if (bars > 0.0)
                context.barPositionMusic += bars * barLength;
        }
    }
    // Nanoseconds: 480 samples at 48000 Hz add 10,000,000.
    if (rate > 1.0)
        context.systemTime += std::int64_t(n / rate * 1e9);
}
} // namespace Orvik::Audio::VST3Host

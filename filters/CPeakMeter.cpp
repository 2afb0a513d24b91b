/*
 * Turns input samples into linear peak envelopes and converts them to decibels only when the
 * outputs are updated. OnInputParamsChanged turns times into sample counts and coefficients,
 * ProcessBlock steps m_peaks and feeds its envelope to m_holds, and UpdateOutputValues writes the
 * results to m_values, which the value getters hand out. Process and ProcessSilence report sound
 * and silence to m_fall, which can keep NeedsProcessing true after the sound has ended. Parameters
 * are read by index, so the order of the lists matters.
 */
#include "filters/CPeakMeter.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeReal;
using DataModel::Objects::kParamTypeTrigger;

// Peak, Peak Hold, Peak Max and Clipped sit in this order for each channel, so the second channel
// owns entries 4 to 7. MakeOutputs, the constructor and UpdateOutputValues depend on that layout.
constexpr int kOutputsPerChannel = 4;

// Builds the list on the first call and shares it between all meters. The row order is the index
// OnInputParamsChanged reads by, so a moved row has to be matched there.
const CParamInfos& MeterParams()
{
    static const CParamInfos params = []
    {
        struct Row
        {
            const char* name;
            double max;
            double defaultValue;
        };
        const Row times[] = {{"Attack", 1000.0, 0.0},
                             {"Hold", 500.0, 0.0},
                             {"Release", 3000.0, 400.0},
                             {"Meter Hold", 3000.0, 1500.0}};
        CParamInfos list;
        list.GetElements().SetSize(7, true);
        CParamInfo* data = list.GetElements().GetData();
        for (int i = 0; i < 4; ++i)
        {
            data[i] = CParamInfo(kParamTypeReal, 0.0, times[i].max, times[i].defaultValue, times[i].name,
                                 "ms", "", new CParamValueToText("%.0f", false, "{value}"));
        }
        data[4] = CParamInfo(kParamTypeReal, 0.0, 60.0, 15.0, "Hold Reset Speed", "dB/s", "",
                             new CParamValueToText("%.0f", false, "{value}"));
        data[5] = CParamInfo(kParamTypeTrigger, 0.0, 1.0, 0.0, "Clip Reset", "",
                             "Resets the Clip Memory when value changes");
        data[6] = CParamInfo(kParamTypeTrigger, 0.0, 1.0, 0.0, "Max Peak Reset", "",
                             "Resets the Max Value Memory when value changes");
        return list;
    }();
    return params;
}

CParamInfos MakeOutputs(const CPeakMeterSettings& settings)
{
    // A negative count becomes 0 and gives an empty list; the constructor limits its own sizes the
    // same way.
    const int channels = std::max(settings.channels, 0);
    CParamInfos list;
    list.GetElements().SetSize(kOutputsPerChannel * channels, true);
    CParamInfo* data = list.GetElements().GetData();
    for (int c = 0; c < channels; ++c)
    {
        // One channel gets plain names such as "Peak"; two get "Peak(1)" and "Peak(2)".
        const std::string suffix = channels > 1 ? "(" + std::to_string(c + 1) + ")" : "";
        CParamInfo* row = data + kOutputsPerChannel * c;
        row[0] =
            CParamInfo(kParamTypeReal, settings.minimum, settings.maximum, settings.minimum,
                       ("Peak" + suffix).c_str(), "dB", "", new CParamValueToText("%+.1f", false, "{value}"));
        row[1] = CParamInfo(kParamTypeReal, settings.minimum, settings.maximum, settings.minimum,
                            ("Peak Hold" + suffix).c_str(), "dB", "",
                            new CParamValueToText("%+.1f", false, "{value}"));
        row[2] = CParamInfo(kParamTypeReal, settings.minimum, settings.maximumOfMax, settings.minimum,
                            ("Peak Max" + suffix).c_str(), "dB", "",
                            new CParamValueToText("%+.1f", false, "{value}"));
        row[3] = CParamInfo(kParamTypeBoolean, 0.0, 1.0, 0.0, ("Clipped" + suffix).c_str(), "", "",
                            new DataModel::Objects::CEnumToText("No Clip;Clip", 0));
    }
    return list;
}

// Samples for a time in milliseconds.
double Samples(double milliseconds, double sampleRate)
{
    // 400 ms at 48000 Hz gives 19200 samples.
    return milliseconds * sampleRate * 0.001;
}

// The one-pole coefficient covering 90 % of a step in the given samples.
double Coefficient(double samples)
{
    // Multiplying by the result once per sample leaves exp(-ln 10) = 0.1 of the distance after the
    // given time. A time of 0 would divide by zero, so it gets the coefficient 0 directly.
    return samples != 0.0 ? std::exp(-std::numbers::ln10 / samples) : 0.0;
}
} // namespace

CPeakMeter::CPeakMeter(const CPeakMeterSettings& settings)
    : m_processInfo(std::max(settings.channels, 0), 0), m_gateOnHostValue(settings.gateOnHostValue),
      m_minimum(settings.minimum), m_maximum(settings.maximum), m_maximumOfMax(settings.maximumOfMax),
      m_values(kOutputsPerChannel * std::max(settings.channels, 0))
{
    // Both envelope sets get the same number of channels, because ProcessBlock walks them with one
    // index.
    const std::size_t channels = static_cast<std::size_t>(std::max(settings.channels, 0));
    m_peaks.channels.resize(channels);
    m_holds.channels.resize(channels);
    for (int i = 0; i < m_values.GetCount(); ++i)
    {
        // The fourth entry of each channel is the clip flag and starts at 0; the dB entries start
        // at the floor, so a reading before the first update shows silence.
        m_values.SetAt(i, i % kOutputsPerChannel == 3 ? 0.0 : m_minimum);
    }
    SetInputParamsInfo(MeterParams());
    if (settings.privateOutputs)
    {
        SetPrivateOutputParamsInfo(MakeOutputs(settings));
    }
    else
    {
        SetOutputParamsInfo(MakeOutputs(settings));
    }
}

const IConstFilterProductInfo& CPeakMeter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Peak Meter", "1.0", "Copyright Tarnwell Audio",
                                         "Peak Level Meter", 13, "");
    return info;
}

const Containers::IConstValueVector<double>& CPeakMeter::GetOutputParamsValues() const
{
    // The constructor fills either the public or the private list. Where this one is empty, the
    // base class answers, so m_values is not handed out for a list it does not belong to.
    return GetOutputParamsInfo().GetCount() != 0 ? m_values : CBaseCoreDSPFilter::GetOutputParamsValues();
}

const Containers::IConstValueVector<double>& CPeakMeter::GetPrivateOutputParamsValues() const
{
    return GetPrivateOutputParamsInfo().GetCount() != 0 ? m_values
                                                        : CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
}

void CPeakMeter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    // Without a sample rate the times have no length in samples and the decay speed would divide
    // by zero, so nothing is taken over, not even the reset states.
    if (sampleRate == 0.0 || values.GetCount() < 7)
    {
        return;
    }
    const double attack = Samples(values.GetAt(0), sampleRate);
    const double release = Samples(values.GetAt(2), sampleRate);
    // The hold is rounded to the nearest sample and the release length is cut down, while both
    // coefficients use the unrounded times.
    m_peaks.holdLength = static_cast<int>(Samples(values.GetAt(1), sampleRate) + 0.5);
    m_peaks.releaseLength = static_cast<int>(release);
    m_peaks.releaseCoefficient = Coefficient(release);
    m_peaks.attackCoefficient = Coefficient(attack);

    // 20 dB are one decade of level, hence the factor 0.05: 15 dB/s at 48000 Hz is 0.75 / 48000 =
    // 0.000015625 decades per sample.
    const double decadesPerSample = values.GetAt(4) * (0.05 / sampleRate);
    SetupDecay(m_holds.decay, static_cast<int>(Samples(values.GetAt(3), sampleRate)), decadesPerSample);
    m_holds.attackCoefficient = 0.0;

    // Any change of a reset parameter, in either direction, is a reset.
    const bool clipReset = values.GetAt(5) > 0.5;
    // What counts is the side of 0.5 the value lies on: going from 0.2 to 0.4 resets nothing, 0 to
    // 1 resets, and back to 0 resets again. The stored state starts false, so a first value above
    // 0.5 also resets.
    if (clipReset != m_lastClipReset)
    {
        m_lastClipReset = clipReset;
        for (CPeakEnvelopes::Channel& channel : m_peaks.channels)
        {
            channel.clipped = false;
        }
    }
    const bool maxReset = values.GetAt(6) > 0.5;
    if (maxReset != m_lastMaxReset)
    {
        m_lastMaxReset = maxReset;
        for (CPeakEnvelopes::Channel& channel : m_peaks.channels)
        {
            // The maximum is kept as a linear level, so 0 reads as the floor in decibels.
            channel.maximum = 0.0;
        }
    }
}

// Drops the envelopes and their running holds but keeps maximum and clipped, which are cleared by
// their own reset parameters.
void CPeakMeter::OnReset()
{
    m_fall.Reset();
    for (CPeakEnvelopes::Channel& channel : m_peaks.channels)
    {
        channel.envelope = 0.0;
        channel.holdCounter = 0;
    }
    for (CPeakHoldEnvelopes::Channel& channel : m_holds.channels)
    {
        channel.envelope = 0.0;
        channel.holdCounter = 0;
    }
}

void CPeakMeter::ProcessBlock(const ProcessContext& context)
{
    const int channels = std::min(inputChannels, static_cast<int>(m_peaks.channels.size()));
    if (context.inputs == nullptr || context.outputs == nullptr || context.inputs->GetCount() < channels)
    {
        return;
    }
    // The block's start values have to be in place before the first sample is metered; its end
    // values follow after the last one.
    if (context.variations != nullptr && context.variations->GetCurrent() != nullptr)
    {
        SetInputProperties(*context.variations->GetCurrent());
    }
    // A closed gate zeroes the envelopes of all channels, connected or not, and leaves the maximum
    // and clip memories as they are.
    if (m_gateOnHostValue && context.hostValue == 0)
    {
        for (std::size_t c = 0; c < m_peaks.channels.size(); ++c)
        {
            m_peaks.channels[c].envelope = 0.0;
            m_holds.channels[c].envelope = 0.0;
        }
    }
    else
    {
        // Channels to meter go two at a time, their steps interleaved; an odd
        // one left over runs alone.
        const double floor = std::pow(10.0, m_minimum * 0.05);
        // A null samples pointer marks the waiting place as empty. If channel 1 is skipped,
        // channel 0 waits and is paired with channel 2.
        PeakEnvelopeLane pending;
        for (int c = 0; c < channels; ++c)
        {
            const auto index = static_cast<std::size_t>(c);
            const IAudioStream& stream = *context.inputs->GetAt(c);
            // Silence alone is not enough to skip a channel: its envelopes would freeze in
            // mid-fall. Both must have reached the floor as a linear level, 0.001 for -60 dB.
            if (stream.IsSilent() && m_peaks.channels[index].envelope <= floor &&
                m_holds.channels[index].envelope <= floor)
            {
                continue;
            }
            const PeakEnvelopeLane lane{stream.GetConstSamples(), stream.GetIncrement(),
                                        &m_peaks.channels[index], &m_holds.channels[index]};
            if (pending.samples == nullptr)
            {
                pending = lane;
                continue;
            }
            RunPeakEnvelopePair(m_peaks, m_holds, pending, lane, context.samples);
            pending = PeakEnvelopeLane();
        }
        if (pending.samples != nullptr)
        {
            MeterChannel(pending, context.samples);
        }
    }
    if (context.variations != nullptr && context.variations->GetNext() != nullptr)
    {
        SetInputProperties(*context.variations->GetNext());
    }
}

void CPeakMeter::MeterChannel(const PeakEnvelopeLane& lane, int count)
{
    // Local copies of the channel's envelopes, which the loop keeps in
    // registers.
    CPeakEnvelopes::Channel peak = *lane.peak;
    CPeakHoldEnvelopes::Channel hold = *lane.hold;
    for (int s = 0; s < count; ++s)
    {
        m_peaks.Step(peak, std::abs(static_cast<double>(lane.samples[s * lane.increment])));
        // The hold follows the peak envelope rather than the raw sample, so the peak has to be
        // stepped first.
        m_holds.Step(hold, peak.envelope);
    }
    *lane.peak = peak;
    *lane.hold = hold;
}

double CPeakMeter::ToDecibels(double level, double ceiling) const
{
    // A level of 0 has no logarithm and goes straight to the floor. A level of 0.5 gives about
    // -6.0 dB, and 2.0 gives about +6.0 dB, which a ceiling of 0 cuts to 0. The ceiling is raised
    // to at least the floor because std::clamp requires ordered bounds.
    const double decibels = level > 0.0 ? std::max(20.0 * std::log10(level), m_minimum) : m_minimum;
    return std::clamp(decibels, m_minimum, std::max(ceiling, m_minimum));
}

void CPeakMeter::UpdateOutputValues()
{
    // Channels beyond the connected inputs keep the values they had.
    const int channels =
        std::min(GetProcessInfo().GetInputs().GetCount(), static_cast<int>(m_peaks.channels.size()));
    for (int c = 0; c < channels; ++c)
    {
        const CPeakEnvelopes::Channel& peak = m_peaks.channels[static_cast<std::size_t>(c)];
        const int first = kOutputsPerChannel * c;
        m_values.SetAt(first, ToDecibels(peak.envelope, m_maximum));
        m_values.SetAt(first + 1,
                       ToDecibels(m_holds.channels[static_cast<std::size_t>(c)].envelope, m_maximum));
        m_values.SetAt(first + 2, ToDecibels(peak.maximum, m_maximumOfMax));
        m_values.SetAt(first + 3, peak.clipped ? 1.0 : 0.0);
    }
}

bool CPeakMeter::NeedsProcessing(const ProcessContext& context) const
{
    return m_fall.Falling() || CBaseCoreDSPFilter::NeedsProcessing(context);
}

void CPeakMeter::Process(const ProcessContext& context)
{
    if (context.samples > 0)
    {
        // The length is worked out anew for each block with samples, so changed times or a new
        // sample rate take effect with the next one.
        m_fall.OnSound(FallSamples());
    }
    CBaseCoreDSPFilter::Process(context);
}

bool CPeakMeter::ProcessSilence(const ProcessContext& context)
{
    const bool computed = CBaseCoreDSPFilter::ProcessSilence(context);
    m_fall.OnSilence(context.samples);
    return computed;
}

int CPeakMeter::FallSamples() const
{
    const double range = std::abs(m_maximum - m_minimum);
    // decay.steps enters as samples per decade, so a range of 60 dB takes 3 times that many.
    const int fall = m_holds.decay.steps == 0 ? 0 : static_cast<int>(range * 0.05 * m_holds.decay.steps);
    // One release length lowers the envelope by a decade, or 20 dB. The extra 10 dB carry it past
    // the floor: a range of 60 dB takes 3.5 lengths, or 67200 samples for 400 ms at 48000 Hz.
    int peak = m_peaks.releaseLength == 0
                   ? 0
                   : static_cast<int>(std::abs(m_maximum - m_minimum + 10.0) * 0.05 * m_peaks.releaseLength);
    peak += m_peaks.holdLength;
    // Both readings have to come down, so the slower one decides. The result is limited to ten
    // seconds of samples, which bounds the extra work for very slow settings.
    const int tail = std::max(peak, m_holds.decay.count + fall);
    return std::min(tail, static_cast<int>(sampleRate * 10.0));
}
} // namespace Orvik::Audio::DSP::Filters

/*
 * Sums the branches of a dry/wet mix over several calls per block, with m_pass telling the calls
 * apart. An empty context sets it to 0, the next call writes the scaled dry branch and fills
 * m_wetGains, and later calls add their input multiplied by those gains. Parameter values become
 * record 0 of m_ramp, from which UpdateCoefficients derives the levels and detector settings.
 * Variation rows fill the records after it and move record 0 on after each sample. The ducking
 * gain and envelopes carry over from block to block.
 */
#include "filters/graph/CDuckingDryWetSummer.h"

#include "dsp/CFilterParallelizer.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/FlushDenormal.h"
#include "dsp/IConstFilterProperties.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CFunctionPositionMapper.h"
#include "datamodel/objects/CParamValueToText.h"
#include "math/FunctionsLibrary.h"
#include "math/SharedFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PluginsFilters
{
namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::Audio::DSP::CParamInfos;

CParamValueToText* Format(const char* format)
{
    return new CParamValueToText(format, false, "{value}");
}

// Positions spread over the range as (1001^x - 1) / 1000, so that the short
// times get most of a control's travel.
CFunctionPositionMapper* CurvedMapper(double min, double max)
{
    // By this law the middle of the travel of a 1 to 1000 ms control gives about 32 ms.
    return new CFunctionPositionMapper(kParamTypeReal, min, max, Orvik::Math::GetNormExp3Function().Clone(),
                                       Orvik::Math::GetNormLog3Function().Clone());
}

const CParamInfos& SummerParams()
{
    // Built once, on first use. The order of the eight entries is a contract: SetInputProperties
    // and ComputeRecord read the values by these indices, and RampEntry repeats them.
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(8, true);
        CParamInfo* p = list.GetElements().GetData();
        p[0] = CParamInfo(kParamTypeReal, 0.0, 100.0, 100.0, "Dry", "%", "", Format("%.0f"));
        p[1] = CParamInfo(kParamTypeReal, 0.0, 100.0, 100.0, "Wet", "%", "", Format("%.0f"));
        p[2] = CParamInfo(kParamTypeInteger, 0.0, 1.0, 1.0, "Duck", "", "", new CEnumToText("Off;On", 0));
        p[3] = CParamInfo(kParamTypeInteger, 0.0, 1.0, 0.0, "Duck Source", "", "Side Chain Source",
                          new CEnumToText("Input;External", 0));
        p[4] = CParamInfo(kParamTypeReal, 1.0, 1000.0, 10.0, "Duck Attack", "ms", "", Format("%.0f"),
                          CurvedMapper(1.0, 1000.0));
        p[5] = CParamInfo(kParamTypeReal, 1.0, 3000.0, 500.0, "Duck Release", "ms", "", Format("%.0f"),
                          CurvedMapper(1.0, 3000.0));
        p[6] = CParamInfo(kParamTypeReal, -60.0, 0.0, -60.0, "Duck Thres.", "dB", "Threshold for ducking",
                          Format("%.1f"));
        p[7] = CParamInfo(kParamTypeReal, 0.0, 200.0, 0.0, "Duck Amnt", "%", "Ducking ratio", Format("%.0f"));
        return list;
    }();
    return params;
}

const CParamInfos& SummerOutputs()
{
    static const CParamInfos outputs = []
    {
        CParamInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] =
            CParamInfo(kParamTypeReal, -60.0, 0.0, 0.0, "Duck GR", "dB", "", Format("%.0f"));
        return list;
    }();
    return outputs;
}

// The one-pole coefficient covering 90 % of a step in the given samples.
double Coefficient(double samples)
{
    // After that many samples the remainder is exp(-ln 10) = 0.1 of the step. For 441 samples the
    // coefficient is about 0.9948; 0 samples gives 0, so the envelope jumps straight to its
    // target.
    return samples != 0.0 ? std::exp(-std::numbers::ln10 / samples) : 0.0;
}

float FlushedFloat(double x)
{
    return Orvik::Audio::DSP::FlushDenormal(static_cast<float>(x));
}
} // namespace

// Each channel needs two inputs, its branch signal and its side chain. m_channels is declared
// before the vectors and so is ready when they are sized from it; the clamp keeps a negative count
// out of the unsigned sizes.
CDuckingDryWetSummer::CDuckingDryWetSummer(int channels)
    : m_channels(std::max(channels, 0)), m_frame(static_cast<std::size_t>(m_channels), 0.0),
      m_inputCursors(static_cast<std::size_t>(2 * m_channels)),
      m_outputCursors(static_cast<std::size_t>(m_channels)), m_processInfo(2 * m_channels, m_channels)
{
    SetInputParamsInfo(SummerParams());
    SetPrivateOutputParamsInfo(SummerOutputs());
    m_outputs.SetAt(0, 0.0);
}

// Levels, ramps, detector and wet gain buffer start from their member defaults. The copy therefore
// needs Prepare, and a set of values flagged dirty, before it works at the levels of its source.
CDuckingDryWetSummer::CDuckingDryWetSummer(const CDuckingDryWetSummer& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_channels(other.m_channels),
      m_frame(static_cast<std::size_t>(m_channels), 0.0), m_inputCursors(other.m_inputCursors),
      m_outputCursors(other.m_outputCursors), m_processInfo(other.m_processInfo)
{
    m_outputs.SetAt(0, 0.0);
}

const Orvik::Audio::DSP::IConstFilterProductInfo& CDuckingDryWetSummer::GetProductInfo() const
{
    static const Orvik::Audio::DSP::CFilterProductInfo info("Tarnwell Audio", "Mix & Duck Summing Box", "1",
                                                            "Copyright Tarnwell Audio", "", 13, "");
    return info;
}

void CDuckingDryWetSummer::SetInputProperties(const Orvik::Audio::DSP::IConstFilterProperties& properties)
{
    // One dirty flag is enough to have all values taken over again.
    const auto& flags = properties.GetDirtyFlags(Orvik::Audio::DSP::kFilterParams);
    bool dirty = false;
    for (int i = 0; i < flags.GetCount() && !dirty; ++i)
    {
        dirty = flags.GetAt(i)->IsDirty();
    }
    const auto& values = properties.GetParamsValues();
    if (!dirty || values.GetCount() != kRampEntries)
    {
        return;
    }
    m_sideChainOffset = values.GetAt(3) > 0.5 ? m_channels : 0;
    const bool on = values.GetAt(2) > 0.5;
    // Only a change of the switch acts here. While ducking is off nothing recomputes m_duckGain,
    // so it must be put back to 1; the detector reset makes the next start begin from empty
    // envelopes.
    if (on != m_duckingOn)
    {
        m_duckingOn = on;
        if (!on)
        {
            m_duckGain = 1.0;
            m_detector.Reset();
        }
    }
    // Record 0 has to be filled first, as UpdateCoefficients reads nothing else.
    ComputeRecord(values, 0);
    UpdateCoefficients();
}

void CDuckingDryWetSummer::ComputeRecord(const Orvik::Containers::IConstValueVector<double>& values,
                                         int record)
{
    if (values.GetCount() != kRampEntries || record < 0 || record >= kRampRecords)
    {
        return;
    }
    std::array<double, kRampEntries>& r = m_ramp[static_cast<std::size_t>(record)];
    // Levels stay unsquared in the record, so that ramp steps add to the control value and the
    // square is taken afterwards.
    r[kDry] = values.GetAt(0) * 0.01;
    r[kWet] = values.GetAt(1) * 0.01;
    // Milliseconds become samples: 10 ms at 48000 Hz gives 480.
    r[kAttack] = values.GetAt(4) * sampleRate * 0.001;
    r[kRelease] = values.GetAt(5) * sampleRate * 0.001;
    // For an increment row the dB step becomes a per-sample factor.
    r[kThreshold] = Orvik::Math::FunctionsLibrary::FromdB(values.GetAt(6));
    // Only the current values carry the offset of 1, which UpdateCoefficients takes off again; in
    // an increment row it would be added at every sample.
    r[kRatioBase] = values.GetAt(7) * -0.01 + (record == 0 ? 1.0 : 0.0);
}

void CDuckingDryWetSummer::UpdateCoefficients()
{
    const std::array<double, kRampEntries>& r = m_ramp[0];
    m_dryGain = FlushedFloat(r[kDry] * r[kDry]);
    m_wetGain = FlushedFloat(r[kWet] * r[kWet]);
    // Without a hold time the envelope starts its release as soon as the level falls below it.
    m_detector.holdSamples = 0;
    m_detector.releaseCoef = Coefficient(r[kRelease]);
    m_detector.attackCoef = Coefficient(r[kAttack]);
    m_detector.threshold = r[kThreshold];
    // An amount of 50 % gives 0.5 - 1 = -0.5, so an envelope at four times the threshold yields a
    // gain of 0.5. At 100 % the exponent is -1, which cancels the excess over the threshold; at 0
    // % it is 0 and the gain stays 1.
    m_detector.exponent = r[kRatioBase] - 1.0;
}

void CDuckingDryWetSummer::Prepare(const Orvik::Audio::DSP::ProcessingSetup& setup)
{
    // A negative block size stands for no known limit here and gets 256 entries; SumDryBranch
    // enlarges the buffer when a block is longer.
    m_wetGains.resize(static_cast<std::size_t>(setup.maxBlockSize < 0 ? 256 : setup.maxBlockSize));
    m_detector.SetChannels(m_channels);
}

bool CDuckingDryWetSummer::ProcessSilence(const Orvik::Audio::DSP::ProcessContext& context)
{
    ProcessBlock(context);
    return false;
}

void CDuckingDryWetSummer::ProcessBlock(const Orvik::Audio::DSP::ProcessContext& context)
{
    // This call carries no audio and only marks the start of a block, so that the next one is
    // taken as the dry branch.
    if (Orvik::Audio::DSP::CFilterParallelizer::IsEmptyContext(context))
    {
        m_pass = 0;
        return;
    }
    // Wet branches also need all 2n inputs, though only the first n are added. A call that falls
    // short leaves the outputs and the pass counter as they are.
    if (context.inputs == nullptr || context.inputs->GetCount() < 2 * m_channels ||
        context.outputs == nullptr || context.outputs->GetCount() < m_channels)
    {
        return;
    }
    int rows = 0;
    if (context.variations != nullptr)
    {
        if (const auto* current = context.variations->GetCurrent())
        {
            SetInputProperties(*current);
        }
        const auto& variations = context.variations->GetVariations(Orvik::Audio::DSP::kFilterParams);
        // Record 0 is taken by the current values, which leaves two rows: the change per sample,
        // and the change of that change.
        rows = std::min(variations.GetCount(), kRampRecords - 1);
        for (int r = 0; r < rows; ++r)
        {
            ComputeRecord(*variations.GetAt(r), r + 1);
        }
    }
    // Cursors are set up anew for each call, because the general dry loop moves their positions.
    SetCursors(context);
    if (m_pass == 0)
    {
        SumDryBranch(std::max(context.samples, 0), rows);
    }
    else
    {
        AddWetBranch(context);
    }
    ++m_pass;
    if (context.variations != nullptr)
    {
        // The wet gains of this block are already in m_wetGains, so new values taken here do not
        // alter the branches still to be added. When flagged dirty, they also replace the ramped
        // record 0.
        if (const auto* next = context.variations->GetNext())
        {
            SetInputProperties(*next);
        }
    }
}

// Expects at least 2n input and n output streams, which ProcessBlock has checked. Input cursors
// carry only a read pointer and output cursors only a write pointer.
void CDuckingDryWetSummer::SetCursors(const Orvik::Audio::DSP::ProcessContext& context)
{
    for (int i = 0; i < 2 * m_channels; ++i)
    {
        const Orvik::Audio::DSP::IAudioStream* stream = context.inputs->GetAt(i);
        m_inputCursors[static_cast<std::size_t>(i)] = {stream->GetConstSamples(), nullptr,
                                                       stream->GetIncrement(), 0};
    }
    for (int j = 0; j < m_channels; ++j)
    {
        Orvik::Audio::DSP::IAudioStream* stream = context.outputs->GetAt(j);
        m_outputCursors[static_cast<std::size_t>(j)] = {nullptr, stream->GetSamples(), stream->GetIncrement(),
                                                        0};
    }
}

void CDuckingDryWetSummer::SumDryBranch(int samples, int rows)
{
    if (static_cast<int>(m_wetGains.size()) < samples)
    {
        m_wetGains.resize(static_cast<std::size_t>(samples));
    }
    // The stereo version reads the coefficients once for the whole block, so it may run only when
    // no ramp changes them.
    if (rows == 0 && m_channels == 2)
    {
        SumSettledStereoDryBranch(samples);
    }
    else
    {
        for (int i = 0; i < samples; ++i)
        {
            for (int c = 0; c < m_channels; ++c)
            {
                // The detector's sample is fetched before the output is written, since with offset
                // 0 it comes from the same input, which may share its buffer with the output.
                Cursor& detected = m_inputCursors[static_cast<std::size_t>(m_sideChainOffset + c)];
                m_frame[static_cast<std::size_t>(c)] = detected.samples[detected.position];
                Cursor& in = m_inputCursors[static_cast<std::size_t>(c)];
                Cursor& out = m_outputCursors[static_cast<std::size_t>(c)];
                out.output[out.position] = in.samples[in.position] * m_dryGain;
            }
            for (Cursor& cursor : m_inputCursors)
            {
                cursor.position += cursor.increment;
            }
            for (Cursor& cursor : m_outputCursors)
            {
                cursor.position += cursor.increment;
            }
            if (m_duckingOn)
            {
                m_detector.Process(m_frame.data());
                m_duckGain = m_detector.gain;
            }
            // The gain is stored before the ramp moves on, so the first sample uses the values
            // from the start of the block.
            m_wetGains[static_cast<std::size_t>(i)] = FlushedFloat(m_wetGain * m_duckGain);
            if (rows > 0)
            {
                AdvanceRamp(rows);
            }
        }
    }
    // A gain of 0.5 reads about -6 dB. A gain of 0 gives minus infinity, which the clamp turns
    // into -60; NaN would pass through the clamp and is caught first.
    const double reduction = 20.0 * std::log10(m_duckGain);
    m_outputs.SetAt(0, std::isnan(reduction) ? 0.0 : std::clamp(reduction, -60.0, 0.0));
}

void CDuckingDryWetSummer::SumSettledStereoDryBranch(int samples)
{
    // Each channel's reads come before its write at every instant, as in the
    // general loop, so that buffers shared by inputs and outputs give the same.
    const Cursor& in0 = m_inputCursors[0];
    const Cursor& in1 = m_inputCursors[1];
    // Offset 0 makes these the dry inputs themselves; with the external source they are inputs 2
    // and 3.
    const Cursor& detected0 = m_inputCursors[static_cast<std::size_t>(m_sideChainOffset)];
    const Cursor& detected1 = m_inputCursors[static_cast<std::size_t>(m_sideChainOffset + 1)];
    const Cursor& out0 = m_outputCursors[0];
    const Cursor& out1 = m_outputCursors[1];
    const float dry = m_dryGain;
    float* wetGains = m_wetGains.data();
    if (!m_duckingOn)
    {
        for (int i = 0; i < samples; ++i)
        {
            // The wider type keeps the product of index and increment from being computed in int.
            const std::ptrdiff_t k = i;
            out0.output[k * out0.increment] = in0.samples[k * in0.increment] * dry;
            out1.output[k * out1.increment] = in1.samples[k * in1.increment] * dry;
        }
        // With ducking off and no ramp, one value holds for the whole block.
        std::fill(wetGains, wetGains + samples, FlushedFloat(m_wetGain * m_duckGain));
        return;
    }
    // The detector's two envelopes stay in registers for the block; each
    // instant follows them as CDuckingDetector::Process does.
    const CDuckingDetector& detector = m_detector;
    CDuckingDetector::ChannelState state0 = detector.channels[0];
    CDuckingDetector::ChannelState state1 = detector.channels[1];
    double gain = m_duckGain;
    for (int i = 0; i < samples; ++i)
    {
        const std::ptrdiff_t k = i;
        const double x0 = detected0.samples[k * detected0.increment];
        out0.output[k * out0.increment] = in0.samples[k * in0.increment] * dry;
        const double x1 = detected1.samples[k * detected1.increment];
        out1.output[k * out1.increment] = in1.samples[k * in1.increment] * dry;
        detector.Follow(state0, x0);
        detector.Follow(state1, x1);
        // The comparisons start from 0 and run in channel order as in Process, so both paths find
        // the same loudest envelope.
        gain = detector.GainFor(std::max(std::max(0.0, state0.envelope), state1.envelope));
        wetGains[i] = FlushedFloat(m_wetGain * gain);
    }
    // The local envelopes must go back to the detector, or the next block would start from old
    // ones.
    m_detector.channels[0] = state0;
    m_detector.channels[1] = state1;
    // An empty block computes no gain, so the last one stays.
    if (samples > 0)
    {
        m_detector.gain = gain;
        m_duckGain = gain;
    }
}

void CDuckingDryWetSummer::AdvanceRamp(int rows)
{
    // The highest row goes first, so each record adds a step that has already moved on. With
    // records 0, 1 and 1, record 0 becomes 2 after one sample and 5 after two.
    for (int k = rows - 1; k >= 0; --k)
    {
        auto& record = m_ramp[static_cast<std::size_t>(k)];
        const auto& step = m_ramp[static_cast<std::size_t>(k + 1)];
        // The entries at 2 and 3 are switches and take no part in ramps.
        for (int e : {kDry, kWet, kAttack, kRelease, kRatioBase})
        {
            record[static_cast<std::size_t>(e)] += step[static_cast<std::size_t>(e)];
        }
        // Equal steps in dB are equal factors in linear terms, so the threshold is multiplied
        // where the others are added.
        record[kThreshold] *= step[kThreshold];
    }
    UpdateCoefficients();
}

void CDuckingDryWetSummer::AddWetBranch(const Orvik::Audio::DSP::ProcessContext& context)
{
    // The scan covers every input of the context, side chain included; the branch is skipped only
    // when all of them are silent, as it would add nothing.
    const auto& inputs = *context.inputs;
    bool sounding = false;
    for (int i = 0; i < inputs.GetCount() && !sounding; ++i)
    {
        sounding = !inputs.GetAt(i)->IsSilent();
    }
    if (!sounding)
    {
        return;
    }
    // The dry pass fixed how many gains exist, so a longer wet branch is cut to the size of that
    // buffer.
    const int samples = std::min(std::max(context.samples, 0), static_cast<int>(m_wetGains.size()));
    for (int c = 0; c < m_channels; ++c)
    {
        const Cursor& in = m_inputCursors[static_cast<std::size_t>(c)];
        const Cursor& out = m_outputCursors[static_cast<std::size_t>(c)];
        for (int i = 0; i < samples; ++i)
        {
            // Adds to what earlier passes left in the outputs, so these must keep their contents
            // between the calls of a block.
            out.output[static_cast<std::ptrdiff_t>(i) * out.increment] +=
                in.samples[static_cast<std::ptrdiff_t>(i) * in.increment] *
                m_wetGains[static_cast<std::size_t>(i)];
        }
    }
}
} // namespace PluginsFilters

/*
 * Scales audio by a factor derived from a dB parameter and describes the result as two flat
 * curves. Parameter values and ramp steps both end up in the atomic m_linearGain, which the frame
 * path multiplies in and the output refresh reads for the gain curve. Prepare fits the frame
 * engine to the channel counts, as the engine allocates nothing while processing.
 */
#include "filters/CGain.h"

#include "dsp/AudioStreamOperations.h"

#include "datamodel/objects/CParamValueToText.h"

#include <cmath>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeReal;

CParamInfos MakeGainParam(const CGainSettings& settings)
{
    CParamInfos params;
    params.GetElements().SetSize(1, true);
    params.GetElements().GetData()[0] =
        CParamInfo(kParamTypeReal, settings.minimum, settings.maximum, 0.0, "Gain", "dB", "",
                   new DataModel::Objects::CParamValueToText(settings.format.GetCString(), false, "{value}"));
    return params;
}

// Shared by all instances; the entry order must match the curve indices in BindCurves.
const CCurveInfos& ResponseCurvesInfo()
{
    static const CCurveInfos curves = []
    {
        const CParamInfo frequency(kParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
        const CParamInfo gain(kParamTypeReal, 0.01, 100.0, 1.0, "Gain", "", "");
        const CParamInfo phase(kParamTypeReal, 0.0, 1.0, 0.0, "Phase", nullptr, "");
        CCurveInfos list;
        list.GetElements().SetSize(2, true);
        list.GetElements().GetData()[0] =
            CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr);
        list.GetElements().GetData()[1] =
            CCurveInfo("Frequency Response (Phase)", "", frequency, phase, nullptr);
        return list;
    }();
    return curves;
}

// Also converts dB differences, since adding dB multiplies gains: 20 dB gives 10, -20 dB gives
// 0.1.
float DecibelsToGain(double decibels)
{
    return static_cast<float>(std::pow(10.0, decibels * 0.05));
}
} // namespace

CGain::CGain(const CGainSettings& settings)
    : m_frames({settings.channels, settings.channels, 0}),
      m_processInfo(MakeChannelsProcessInfo(settings.channels))
{
    SetInputParamsInfo(MakeGainParam(settings));
    SetOutputCurvesInfo(ResponseCurvesInfo());
    BindCurves();
}

// IFilter is a virtual base, so this class constructs it itself. The curve pointers are bound
// afresh, since copied ones would lead to the source's curves.
CGain::CGain(const CGain& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frames(other.m_frames), m_gainCurve(other.m_gainCurve),
      m_gainCurveValue(other.m_gainCurveValue), m_processInfo(other.m_processInfo)
{
    BindCurves();
}

void CGain::BindCurves()
{
    m_curves.Set(0, &m_gainCurve);
    m_curves.Set(1, &m_phaseCurve);
    m_curveFlags.GetElements().SetSize(2, true);
}

const IConstFilterProductInfo& CGain::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Gain", "2.0", "Copyright Tarnwell Audio", "", 13,
                                         "");
    return info;
}

// Values arriving while the sample rate is still 0 are dropped, leaving the gain as it was.
void CGain::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    if (sampleRate == 0.0 || values.GetCount() != 1)
    {
        return;
    }
    m_linearGain.store(DecibelsToGain(values.GetAt(0)), std::memory_order_relaxed);
}

void CGain::Prepare(const ProcessingSetup&)
{
    m_frames.Resize(std::max(inputChannels, outputChannels), inputChannels, outputChannels);
}

void CGain::ProcessBlock(const ProcessContext& context)
{
    // A block with variations must reach the engine even at unity, or its ramp and end values
    // would be lost.
    if (context.variations == nullptr && GetLinearGain() == 1.0f)
    {
        if (context.outputs == nullptr)
        {
            return;
        }
        if (context.inputs != nullptr)
        {
            CopyAudioStreams(*context.inputs, *context.outputs, context.samples);
        }
        else
        {
            SilenceAudioStreams(*context.outputs, context.samples);
        }
        return;
    }
    m_frames.ProcessBlock(*this, context);
}

void CGain::FrameOperation(float* frame)
{
    const float gain = GetLinearGain();
    for (int j = 0; j < outputChannels; ++j)
    {
        // The engine passes float frames on unflushed, so denormals are removed here.
        frame[j] = FlushDenormal(frame[j] * gain);
    }
}

void CGain::SetRampStep(int, const Containers::IConstValueVector<double>& increments)
{
    if (increments.GetCount() == 1)
    {
        // A step of 0.02 dB per sample becomes a factor of about 1.0023, so 50 samples raise the
        // gain by 1 dB.
        m_rampMultiplier = DecibelsToGain(increments.GetAt(0));
    }
}

void CGain::AdvanceRamp()
{
    m_linearGain.store(m_rampMultiplier * GetLinearGain(), std::memory_order_relaxed);
}

void CGain::UpdateOutputData()
{
    const double gain = GetLinearGain();
    // A NaN counts as equal, so it never flags a change.
    if (gain < m_gainCurveValue || gain > m_gainCurveValue)
    {
        m_gainCurveValue = gain;
        m_gainCurve.SetConstantValue(gain);
        // Flagged only after the curve holds the new value.
        m_curveFlags.GetAt(0)->SetDirty();
    }
    m_phaseCurve.SetConstantValue(0.0);
}
} // namespace Orvik::Audio::DSP::Filters

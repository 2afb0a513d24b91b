/*
 * Runs a comb filter whose delay is one period of the chosen frequency, and offers its frequency
 * response as two curves. Parameter values become a target delay and a gain; FrameOperation moves
 * the current delay toward the target and sends each channel through its own line.
 * UpdateOutputData reads the target and gain from atomics to refresh the curves. Prepare must size
 * the lines before OnReset clears them and frames are processed.
 */
#include "filters/CCombFilter.h"

#include "filters/FlushDenormalState.h"

#include "dsp/CFilterProductInfo.h"

#include "datamodel/objects/CLogPositionMapper.h"
#include "datamodel/objects/CParamValueToText.h"
#include "math/SharedFunctions.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::kParamTypeReal;

const CParamInfos& CombParamsInfo()
{
    // Built once on first use and then shared by every instance.
    static const CParamInfos params = []
    {
        auto* frequencyText = new CParamValueToText("%.2f", true, "{value}");
        frequencyText->SetSignificantDigits(3);
        frequencyText->SetDropTrailingZeros(true);
        frequencyText->SetAddSpaceAfterValue(true);
        CParamInfos list;
        list.GetElements().SetSize(2, true);
        list.GetElements().GetData()[0] =
            CParamInfo(kParamTypeReal, 20.0, 22000.0, 20.0, "Freq", "Hz", "", frequencyText,
                       new DataModel::Objects::CLogPositionMapper(kParamTypeReal, 20.0, 22000.0));
        list.GetElements().GetData()[1] = CParamInfo(kParamTypeReal, -100.0, 100.0, 0.0, "Mix", "%", "",
                                                     new CParamValueToText("%+.0f", false, "{value}"));
        return list;
    }();
    return params;
}

const CCurveInfos& CombCurvesInfo()
{
    static const CCurveInfos curves = []
    {
        const CParamInfo frequency(kParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
        const CParamInfo gain(kParamTypeReal, 0.0, 2.0, 1.0, "Gain", nullptr, "");
        const CParamInfo decibels(kParamTypeReal, -40.0, 40.0, 0.0, "Gain", "dB", "");
        CCurveInfos list;
        list.GetElements().SetSize(2, true);
        list.GetElements().GetData()[0] =
            CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr);
        list.GetElements().GetData()[1] =
            CCurveInfo("Frequency Response (Gain dB)", "", frequency, decibels, nullptr);
        return list;
    }();
    return curves;
}
} // namespace

CCombFilter::CCombFilter(const CCombFilterSettings& settings)
    : m_processInfo(MakeChannelsProcessInfo(settings.channels)),
      m_frames({settings.channels, settings.channels, 0})
{
    SetInputParamsInfo(CombParamsInfo());
    SetOutputCurvesInfo(CombCurvesInfo());
    BindCurves();
}

// Atomics cannot be copied, so their values are loaded and stored anew. The curves are bound again
// because copied pointers would lead to the response of the other filter.
CCombFilter::CCombFilter(const CCombFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo), m_lines(other.m_lines),
      m_frames(other.m_frames), m_frequency(other.m_frequency), m_mix(other.m_mix),
      m_frequencyStep(other.m_frequencyStep), m_mixStep(other.m_mixStep), m_smoothing(other.m_smoothing),
      m_current(other.m_current), m_target(other.GetTargetDelay()),
      m_delayedGain(other.m_delayedGain.load(std::memory_order_relaxed)), m_response(other.m_response)
{
    BindCurves();
}

void CCombFilter::BindCurves()
{
    // The decibel curve feeds the plain gain response through the gain-to-dB function, so both
    // curves rest on the one m_response.
    m_responseDecibels.SetFunction(0, &m_response);
    m_responseDecibels.SetFunction(1, &Math::GetTodBFunction());
    m_curves.Set(0, &m_response);
    m_curves.Set(1, &m_responseDecibels);
    m_curveFlags.GetElements().SetSize(2, true);
}

const IConstFilterProductInfo& CCombFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Comb Filter", "1.0", "Copyright Tarnwell Audio",
                                         "", 13, "");
    return info;
}

void CCombFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    // Without a sample rate the division below has no meaning, so the values are dropped.
    if (sampleRate == 0.0 || values.GetCount() < 2)
    {
        return;
    }
    // Frequency is kept in cycles per sample: 441 Hz at 44100 gives 0.01, hence a delay of 100
    // samples. A mix of -50 becomes a gain of -0.5.
    m_frequency = values.GetAt(0) / sampleRate;
    m_mix = values.GetAt(1) * 0.01;
    ApplyCoefficients();
}

void CCombFilter::ApplyCoefficients()
{
    // A frequency of 0 has no period, so the earlier target stays.
    if (m_frequency != 0.0)
    {
        m_target.store(1.0 / m_frequency, std::memory_order_relaxed);
    }
    m_lines.delayedGain = m_mix;
    m_lines.directGain = 1.0;
    // The copy that UpdateOutputData reads; the lines use their own plain value.
    m_delayedGain.store(m_mix, std::memory_order_relaxed);
}

// Makes one line for each channel that is both input and output. At 44100 the longest delay is
// 2205 samples, so 2206 are requested.
void CCombFilter::Prepare(const ProcessingSetup&)
{
    m_frames.Resize(std::max(inputChannels, outputChannels), inputChannels, outputChannels);
    // The longest delay, at 20 Hz, and one sample for the interpolation.
    m_lines.Prepare(std::min(inputChannels, outputChannels), static_cast<int>(sampleRate / 20.0 + 0.5) + 1);
    m_response.invSampleRate = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
    // The share of the remaining gap closed per sample. The gap shrinks to a tenth every twentieth
    // of a second, which is 2205 samples at 44100.
    m_smoothing = 1.0 - std::exp(-20.0 * std::numbers::ln10 / sampleRate);
}

void CCombFilter::OnReset()
{
    m_lines.Clear();
    // Jumps straight to the target, so that processing does not start with a glide from an old
    // delay.
    m_current = GetTargetDelay();
    m_lines.SetDelay(m_current);
}

void CCombFilter::FrameOperation(double* frame)
{
    // Moves the delay once per frame, before the loop, so all channels share it. With a gap of 100
    // samples and a smoothing of 0.001 it moves by 0.1.
    m_current = FlushDenormalState((GetTargetDelay() - m_current) * m_smoothing + m_current);
    m_lines.SetDelay(m_current);
    // Channels beyond the last line keep their input value.
    const int lines = m_lines.GetLineCount();
    for (int i = 0; i < lines; ++i)
    {
        frame[i] = m_lines.Process(i, frame[i]);
    }
}

void CCombFilter::SetRampStep(int, const Containers::IConstValueVector<double>& increments)
{
    if (increments.GetCount() < 2)
    {
        return;
    }
    // Scaled just like the parameters themselves, so AdvanceRamp can add the steps directly.
    m_frequencyStep = increments.GetAt(0) / sampleRate;
    m_mixStep = increments.GetAt(1) * 0.01;
}

void CCombFilter::AdvanceRamp()
{
    // Changes only the stored parameters; the delay and gain follow when ApplyCoefficients runs.
    m_frequency += m_frequencyStep;
    m_mix += m_mixStep;
}

void CCombFilter::UpdateOutputData()
{
    const double wet = m_delayedGain.load(std::memory_order_relaxed);
    const double delay = GetTargetDelay();
    // Unchanged values return early, so the curves are marked dirty only when the response really
    // differs.
    if (m_response.dry == 1.0 && m_response.wet == wet && m_response.delay == delay)
    {
        return;
    }
    m_response.dry = 1.0;
    m_response.wet = wet;
    m_response.delay = delay;
    m_curveFlags.GetAt(0)->SetDirty();
    m_curveFlags.GetAt(1)->SetDirty();
}
} // namespace Orvik::Audio::DSP::Filters

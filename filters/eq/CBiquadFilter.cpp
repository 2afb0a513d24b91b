/*
 * Filters each channel through one second-order section whose coefficients come from a point of
 * angle, width and amplitude. New parameter values replace m_points[0], and UpdateCoefficients
 * designs m_coefficients from it; the further points hold ramp steps that AdvanceRamp folds into
 * it. ProcessBlock hands the work to m_frames, while TakeSettledBlock gives the section away for a
 * block without ramps. The response curves are brought up to date separately, when
 * UpdateOutputData finds that the coefficients were designed again.
 */
#include "filters/eq/CBiquadFilter.h"

#include "filters/FlushTinyDouble.h"
#include "filters/eq/BiquadLanes.h"
#include "filters/eq/ResponseCurveInfos.h"

#include "math/SharedFunctions.h"

#include <algorithm>

namespace Orvik::Audio::DSP::Filters
{
CBiquadFilter::CBiquadFilter(int channels)
    : m_states(static_cast<std::size_t>(std::max(channels, 0))), m_frames({channels, channels, 0}),
      m_points(2), m_processInfo(MakeChannelsProcessInfo(channels))
{
    SetOutputCurvesInfo(BiquadResponseCurves());
    BindCurves();
}

// The decibel curve and the curve list are not copied but bound afresh, so that they refer to this
// object's own m_gain and m_phase and not to those of the source.
CBiquadFilter::CBiquadFilter(const CBiquadFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_coefficients(other.m_coefficients), m_states(other.m_states),
      m_invSampleRate(other.m_invSampleRate), m_frames(other.m_frames), m_points(other.m_points),
      m_rampLevels(other.m_rampLevels), m_gain(other.m_gain), m_phase(other.m_phase),
      m_curvesChanged(other.m_curvesChanged), m_curveFlags(other.m_curveFlags),
      m_processInfo(other.m_processInfo)
{
    BindCurves();
}

// The positions set here, gain, decibels and phase, are the ones UpdateOutputData uses to mark its
// flags, so the two must change together.
void CBiquadFilter::BindCurves()
{
    m_gainDecibels.SetFunction(0, &m_gain);
    m_gainDecibels.SetFunction(1, &Math::GetTodBFunction());
    m_curves.SetCount(3);
    m_curves.SetAt(0, m_gain);
    m_curves.SetAt(1, m_gainDecibels);
    m_curves.SetAt(2, m_phase);
    m_curveFlags.GetElements().SetSize(3, true);
}

void CBiquadFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    // Without a sample rate or with too few values the former point and coefficients stay in
    // force.
    if (sampleRate == 0.0 || values.GetCount() < GetInputParamsInfo().GetCount())
    {
        return;
    }
    m_points[0] = ToPoint(values);
    UpdateCoefficients();
}

void CBiquadFilter::Prepare(const ProcessingSetup& setup)
{
    m_invSampleRate = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
    const int channels = std::max(inputChannels, outputChannels);
    m_frames.Resize(channels, inputChannels, outputChannels);
    m_states.resize(static_cast<std::size_t>(channels));
    // One slot for the current point and one for each ramp row, with at least one row: three
    // variations give four points. SetRampStep drops rows beyond this.
    m_points.resize(static_cast<std::size_t>(std::max(setup.variationsCount, 1) + 1));
}

void CBiquadFilter::OnReset()
{
    std::fill(m_states.begin(), m_states.end(), State());
}

// Any skipped stretch, however short, clears the history, so sound after it starts from zeroed
// states.
void CBiquadFilter::OnSkippedSilence(int samples)
{
    if (samples > 0)
    {
        OnReset();
    }
}

void CBiquadFilter::ProcessBlock(const ProcessContext& context)
{
    m_frames.ProcessBlock(*this, context);
}

bool CBiquadFilter::TakeSettledBlock(const ProcessContext& context, Algorithm::BiquadSection<double>& section)
{
    // This refusal comes before anything is changed, so the caller can still process the block in
    // the usual way.
    const IConstFilterPropertiesVariations* variations = context.variations;
    if (variations != nullptr && variations->GetVariations(0).GetCount() > 0)
    {
        return false;
    }
    NoteSoundBlock(context.samples);
    if (variations != nullptr)
    {
        if (const IConstFilterProperties* current = variations->GetCurrent())
        {
            SetInputProperties(*current);
        }
    }
    // The copy must sit between the two property updates: the block is filtered with the current
    // settings, while the filter itself already moves on to the next ones.
    section = m_coefficients;
    if (variations != nullptr)
    {
        if (const IConstFilterProperties* next = variations->GetNext())
        {
            SetInputProperties(*next);
        }
    }
    return true;
}

void CBiquadFilter::FrameOperation(double* frame)
{
    const Algorithm::BiquadSection<double>& c = m_coefficients;
    for (std::size_t i = 0; i < m_states.size(); ++i)
    {
        State& state = m_states[i];
        const double x = frame[i];
        // The feedback terms are added, so a1 and a2 carry their sign already: with b0 = 1, a1 =
        // 0.5 and the rest zero, the input 1, 0, 0 gives 1, 0.5, 0.25.
        const double y =
            FlushTinyDouble(c.b0 * x + c.b1 * state.x1 + c.b2 * state.x2 + c.a2 * state.y2 + c.a1 * state.y1);
        state.x2 = state.x1;
        state.y2 = state.y1;
        state.x1 = x;
        state.y1 = y;
        frame[i] = y;
    }
}

void CBiquadFilter::ProcessChannels(double* channels, int channelStride, int count)
{
    Algorithm::RunBiquadChannels<false>(
        m_coefficients, static_cast<int>(m_states.size()),
        [this](int channel) -> State& { return m_states[static_cast<std::size_t>(channel)]; }, channels,
        channelStride, count);
}

// Rows must come in order from 0, since row 0 restarts the count and each accepted row sets it to
// row + 1. Row r is stored in m_points[r + 1].
void CBiquadFilter::SetRampStep(int row, const Containers::IConstValueVector<double>& increments)
{
    if (row == 0)
    {
        m_rampLevels = 0;
    }
    const std::size_t point = static_cast<std::size_t>(row) + 1;
    if (point >= m_points.size() || increments.GetCount() < GetInputParamsInfo().GetCount())
    {
        return;
    }
    m_points[point] = ToStep(increments);
    m_rampLevels = row + 1;
}

void CBiquadFilter::AdvanceRamp()
{
    // Lower points must be advanced last, as each takes in the step above it already advanced.
    // With two levels and angles 0, 1, 1 the first call gives 2, 2, 1 and the second 5, 3, 1.
    // Amplitude moves by a factor, so a step of 1 holds it still. The coefficients follow only at
    // the next UpdateCoefficients.
    for (int j = m_rampLevels - 1; j >= 0; --j)
    {
        RampPoint& point = m_points[static_cast<std::size_t>(j)];
        const RampPoint& step = m_points[static_cast<std::size_t>(j) + 1];
        point.angle += step.angle;
        point.width += step.width;
        point.amplitude *= step.amplitude;
    }
}

void CBiquadFilter::UpdateCoefficients()
{
    m_coefficients = Design(m_points[0]);
    m_curvesChanged = true;
}

void CBiquadFilter::UpdateOutputData()
{
    if (!m_curvesChanged)
    {
        return;
    }
    m_curvesChanged = false;
    // Read before the new rate is stored below, or a change of rate would go unnoticed.
    const double previousRate = m_gain.GetInvSampleRate();
    const Functions::BiquadCoefficients coefficients{m_coefficients.b0, m_coefficients.b1, m_coefficients.b2,
                                                     m_coefficients.a1, m_coefficients.a2};
    m_gain.SetInvSampleRate(m_invSampleRate);
    m_phase.SetInvSampleRate(m_invSampleRate);
    const bool rateChanged = previousRate != m_invSampleRate;
    // SetCoefficients stands first so that it runs even when the rate has changed; the other way
    // round the short circuit would skip it.
    if (m_gain.SetCoefficients(coefficients) || rateChanged)
    {
        m_curveFlags.GetAt(0)->SetDirty();
        m_curveFlags.GetAt(1)->SetDirty();
    }
    if (m_phase.SetCoefficients(coefficients) || rateChanged)
    {
        m_curveFlags.GetAt(2)->SetDirty();
    }
}
} // namespace Orvik::Audio::DSP::Filters

/*
 * Turns a cutoff frequency and a slope into a cascade of second-order sections, plus a first-order
 * stage when its mix is not zero, and runs audio through them. Parameter values become point 0 of
 * m_points, from which UpdateCoefficients designs; for a ramp, SetRampStep fills the later points
 * and AdvanceRamp adds them down into point 0. Prepare has to come before the first parameter
 * values, as it supplies the factor from Hz to angle. The curves lag behind the audio design until
 * UpdateOutputData copies it.
 */
#include "filters/eq/CButterworthFilter.h"

#include "filters/eq/EqParamTexts.h"
#include "filters/eq/ResponseCurveInfos.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CLogPositionMapper.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "math/SharedFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

CParamInfos MakeParams(int maxOrder, double defaultFrequency)
{
    // One entry per order, so a maxOrder of 3 gives "0;6;12;18" and the parameter's integer value
    // is the order itself.
    std::string slopes;
    for (int order = 0; order <= maxOrder; ++order)
    {
        slopes += (order > 0 ? ";" : "") + std::to_string(6 * order);
    }
    DataModel::Objects::CMTSharedMetadata metadata;
    // The first term takes over above order 19: a maxOrder of 20 gives 70, anything up to 19 gives
    // 66.67.
    metadata.AddMaxSlopeItem(std::max((maxOrder + 1) * 10.0 / 3.0, 200.0 / 3.0));
    CParamInfos params;
    params.GetElements().SetSize(2, true);
    params.GetElements().GetData()[0] = CParamInfo(
        kParamTypeReal, 20.0, 22000.0, defaultFrequency, "Frequency", "Hz", "", MakeSIValueToText(),
        new DataModel::Objects::CLogPositionMapper(kParamTypeReal, 20.0, 22000.0));
    params.GetElements().GetData()[1] =
        CParamInfo(kParamTypeInteger, 0.0, maxOrder, 0.0, "Slope", "dB/oct", "",
                   new DataModel::Objects::CEnumToText(slopes.c_str(), 0), nullptr, &metadata);
    return params;
}

// Whether SetInputProperties would apply the properties' parameters.
bool HasParamChanges(const IConstFilterProperties& properties)
{
    const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kFilterParams);
    for (int i = 0; i < flags.GetCount(); ++i)
    {
        if (flags.GetAt(i)->IsDirty())
        {
            return true;
        }
    }
    return false;
}
} // namespace

// m_points starts with room for the current values and one ramp level; Prepare sizes it for the
// levels in use.
CButterworthFilter::CButterworthFilter(Kind kind, int channels, int maxOrder, double defaultFrequency)
    : m_kind(kind), m_frames({channels, channels, 0}), m_algorithm(channels, maxOrder),
      m_maxOrder(std::max(maxOrder, 0)), m_points(2), m_processInfo(MakeChannelsProcessInfo(channels))
{
    SetInputParamsInfo(MakeParams(m_maxOrder, defaultFrequency));
    SetOutputCurvesInfo(ButterworthResponseCurves());
    BindCurves();
}

// m_responseDecibels and m_curves refer to m_response of their own object, so they are left out of
// the copy and bound again to the new object's response.
CButterworthFilter::CButterworthFilter(const CButterworthFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_kind(other.m_kind), m_frames(other.m_frames),
      m_algorithm(other.m_algorithm), m_twoPiOverRate(other.m_twoPiOverRate), m_maxOrder(other.m_maxOrder),
      m_points(other.m_points), m_rampLevels(other.m_rampLevels), m_response(other.m_response),
      m_curvesChanged(other.m_curvesChanged), m_curveFlags(other.m_curveFlags),
      m_processInfo(other.m_processInfo)
{
    BindCurves();
}

void CButterworthFilter::BindCurves()
{
    // Slope changes re-size the response on the audio thread.
    m_response.ReserveSections(m_maxOrder / 2);
    m_responseDecibels.SetFunction(0, &m_response);
    m_responseDecibels.SetFunction(1, &Math::GetTodBFunction());
    m_curves.SetCount(2);
    m_curves.SetAt(0, m_response);
    m_curves.SetAt(1, m_responseDecibels);
    m_curveFlags.GetElements().SetSize(2, true);
}

void CButterworthFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    // Without a sample rate the frequency has no angle, so the values are dropped. At 48000 Hz,
    // 1000 Hz becomes an angle of 0.1309.
    if (sampleRate == 0.0 || values.GetCount() < 2)
    {
        return;
    }
    m_points[0] = {values.GetAt(0) * m_twoPiOverRate, values.GetAt(1)};
    UpdateCoefficients();
}

void CButterworthFilter::Prepare(const ProcessingSetup& setup)
{
    if (sampleRate != 0.0)
    {
        m_twoPiOverRate = 2.0 * std::numbers::pi / sampleRate;
    }
    const int channels = std::max(inputChannels, outputChannels);
    m_frames.Resize(channels, inputChannels, outputChannels);
    m_algorithm.Reserve(channels, m_maxOrder);
    // One point for the current values and one per ramp level, two at the least.
    m_points.resize(static_cast<std::size_t>(std::max(setup.variationsCount, 1) + 1));
}

void CButterworthFilter::OnReset()
{
    m_algorithm.ClearStates();
}

void CButterworthFilter::OnSkippedSilence(int samples)
{
    if (samples > 0)
    {
        m_algorithm.ClearStates();
    }
}

void CButterworthFilter::ProcessBlock(const ProcessContext& context)
{
    m_frames.ProcessBlock(*this, context);
}

// Every refusal comes before NoteSoundBlock and SetInputProperties, so a refused block can still
// go through the normal path with its changes unapplied.
bool CButterworthFilter::TakeSettledBlock(const ProcessContext& context)
{
    const IConstFilterPropertiesVariations* variations = context.variations;
    if (variations != nullptr)
    {
        if (variations->GetVariations(0).GetCount() > 0)
        {
            return false;
        }
        // The end values would re-design the sections before the owner runs
        // them.
        if (const IConstFilterProperties* next = variations->GetNext();
            next != nullptr && HasParamChanges(*next))
        {
            return false;
        }
    }
    NoteSoundBlock(context.samples);
    if (variations != nullptr)
    {
        if (const IConstFilterProperties* current = variations->GetCurrent())
        {
            SetInputProperties(*current);
        }
    }
    return true;
}

void CButterworthFilter::SetRampStep(int row, const Containers::IConstValueVector<double>& increments)
{
    // Row 0 starts a new ramp and forgets the levels of the last one, so rows have to arrive in
    // ascending order from 0. A row without a point in m_points is ignored.
    if (row == 0)
    {
        m_rampLevels = 0;
    }
    const std::size_t point = static_cast<std::size_t>(row) + 1;
    if (point >= m_points.size() || increments.GetCount() < 2)
    {
        return;
    }
    m_points[point] = {increments.GetAt(0) * m_twoPiOverRate, increments.GetAt(1)};
    m_rampLevels = row + 1;
}

void CButterworthFilter::AdvanceRamp()
{
    // Runs from the highest level down, so each point receives the step already advanced in this
    // call. With value 0 and both steps 1, the first call gives step 2 and value 2, the second
    // step 3 and value 5.
    for (int j = m_rampLevels - 1; j >= 0; --j)
    {
        m_points[static_cast<std::size_t>(j)].angle += m_points[static_cast<std::size_t>(j) + 1].angle;
        m_points[static_cast<std::size_t>(j)].order += m_points[static_cast<std::size_t>(j) + 1].order;
    }
}

void CButterworthFilter::UpdateCoefficients()
{
    // The order stays within the storage reserved for the maximum order.
    const double order = std::clamp(m_points[0].order, 0.0, static_cast<double>(m_maxOrder));
    const double angle = m_points[0].angle;
    // The code below reads the sections, the angle step and the first-order mix, so the algorithm
    // has to take the order before any coefficient is written.
    m_algorithm.SetOrder(order);
    m_algorithm.UpdateChannels();
    const double s = std::sin(angle);
    const double k = std::cos(angle);
    const bool lowPass = m_kind == Kind::LowPass;
    for (std::size_t i = 0; i < m_algorithm.sections.size(); ++i)
    {
        const double q = std::sin((static_cast<double>(i) + 0.5) * m_algorithm.angleStep);
        const double g = 1.0 / (1.0 + q * s);
        Algorithm::BiquadSection<double>& section = m_algorithm.sections[i];
        // The numerator scales the low-pass to unity gain at 0 Hz and the high-pass to unity at
        // half the sample rate. The feedback terms a1 and a2 are stored with the sign opposite to
        // the usual denominator.
        section.b1 = lowPass ? (1.0 - k) * g : -(1.0 + k) * g;
        section.b0 = lowPass ? section.b1 / 2.0 : -section.b1 / 2.0;
        section.b2 = section.b0;
        section.a1 = 2.0 * k * g;
        section.a2 = (q * s - 1.0) * g;
    }
    if (m_algorithm.firstOrderMix != 0.0)
    {
        // The bilinear first-order design with tan(angle / 2) written as s / (1 + k) and the
        // fraction cleared, so no tangent is needed.
        const double h = 1.0 / (k + s + 1.0);
        m_algorithm.firstB0 = lowPass ? s * h : (k + 1.0) * h;
        m_algorithm.firstB1 = lowPass ? m_algorithm.firstB0 : -m_algorithm.firstB0;
        m_algorithm.firstA1 = (k - s + 1.0) * h;
    }
    m_curvesChanged = true;
}

void CButterworthFilter::UpdateOutputData()
{
    if (!m_curvesChanged)
    {
        return;
    }
    m_curvesChanged = false;
    const int count = static_cast<int>(m_algorithm.sections.size());
    bool changed = count != m_response.GetSectionCount();
    m_response.SetSectionCount(count);
    // Read before SetSampleRate, because a new rate alone also changes the curves.
    const double previousRate = m_response.GetOddStage().GetInvSampleRate();
    m_response.SetSampleRate(sampleRate);
    changed = changed || previousRate != m_response.GetOddStage().GetInvSampleRate();
    for (int i = 0; i < count; ++i)
    {
        const Algorithm::BiquadSection<double>& s = m_algorithm.sections[static_cast<std::size_t>(i)];
        // The call stands left of the || so that it runs for every section; the other way round,
        // the first change would keep later sections from being copied.
        changed = m_response.GetSection(i).SetCoefficients({s.b0, s.b1, s.b2, s.a1, s.a2}) || changed;
    }
    changed = changed || m_response.GetUseOddStage() != m_algorithm.odd;
    m_response.SetUseOddStage(m_algorithm.odd);
    if (m_algorithm.odd)
    {
        changed = m_response.GetOddStage().SetCoefficients(
                      {m_algorithm.firstB0, m_algorithm.firstB1, m_algorithm.firstA1}) ||
                  changed;
    }
    if (changed)
    {
        // The decibel curve is computed from the linear one, so neither can change alone.
        m_curveFlags.GetAt(0)->SetDirty();
        m_curveFlags.GetAt(1)->SetDirty();
    }
}
} // namespace Orvik::Audio::DSP::Filters

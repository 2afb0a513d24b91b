/*
 * Converts between widget positions from 0 to 1 and parameter values. PositionToValue undoes zoom
 * and offset, snaps to the positions grid, applies reversal and the forward curve and lets
 * UnitToValue find the value; ValueToPosition takes these steps backwards with the inverse curve.
 * Both rely on factors worked out ahead: OnInfoChanged derives those of the range when the
 * description changes, SetZoom and SetOffset those of the view. A positions count of -1 means no
 * grid; otherwise it is at least 1.
 */
#include "skin/widgets/controls/CParamViewerConfig.h"

#include "skin/widgets/controls/SaturatedInt.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/ParamValueType.h"
#include "datamodel/objects/ResponseCurves.h"
#include "math/IFunction.h"

#include <cmath>

namespace Orvik::DataModel::Controls
{
using Objects::kParamTypeBoolean;
using Objects::kParamTypeInteger;
using Objects::kParamTypeReal;
using Objects::kParamTypeTrigger;

CParamViewerConfig::CParamViewerConfig(const Objects::IConstParamInfo* info)
    : m_positionsCount(-1), m_reversed(false), m_logScale(false), m_info(nullptr), m_forward(nullptr),
      m_inverse(nullptr), m_zoom(1.0), m_offset(0.0), m_positionsZoomBase(1.0), m_maxPositionsZoom(-1.0),
      m_min(0.0), m_max(0.0), m_inverseRange(0.0), m_inverseLogRatio(0.0), m_ratio(0.0), m_shift(0.0),
      m_inverseZoom(1.0), m_infoChangedCommand(this, &CParamViewerConfig::OnInfoChanged),
      m_positionsZoomEnabled(false), m_useParamCurve(true)
{
    // Both mapping directions evaluate these pointers without a null check, so a curve has to be
    // in place from the start.
    Objects::GetResponseCurveFunctions(Objects::kResponseCurveLinear, m_forward, m_inverse);
    SetParamInfo(info);
}

CParamViewerConfig::~CParamViewerConfig()
{
    DropParamInfo();
}

void CParamViewerConfig::SetParamInfo(const Objects::IConstParamInfo* info)
{
    DropParamInfo();
    m_info = info;
    if (m_info == nullptr)
        return;
    m_info->GetEventProvider().AddListener(&m_infoChangedCommand);
    OnInfoChanged();
    m_infoChanged.Notify();
}

void CParamViewerConfig::Disconnect()
{
    DropParamInfo();
}

// Clears only the listener and the pointer: range and count keep their last values, and nothing is
// notified.
void CParamViewerConfig::DropParamInfo()
{
    if (m_info != nullptr)
        m_info->GetEventProvider().RemoveAllOf(&m_infoChangedCommand);
    m_info = nullptr;
}

void CParamViewerConfig::OnInfoChanged()
{
    const int natural = GetNaturalPositionsCount();
    // A description with a count of its own, such as an integer's, replaces the present one;
    // otherwise a count set earlier is kept. No separate notification is needed, as m_changed
    // follows below.
    ApplyPositionsCount(m_positionsCount == -1 || natural != -1 ? natural : m_positionsCount);
    if (m_info != nullptr)
    {
        m_min = m_info->GetMin();
        m_max = m_info->GetMax();
    }
    // Zero marks a scale that cannot be formed: equal ends then give unit 0 in the linear mapping
    // instead of a division by zero, and MapsLogarithmically answers false.
    m_inverseRange = 0.0;
    m_inverseLogRatio = 0.0;
    if (m_max != m_min)
        m_inverseRange = 1.0 / (m_max - m_min);
    // A logarithmic scale needs a range of one sign without 0; on any other
    // it maps linearly, rather than putting every value at one end.
    m_ratio = m_min != 0.0 ? m_max / m_min : 0.0;
    if (m_ratio > 0.0 && m_ratio != 1.0 && std::isfinite(m_ratio))
        m_inverseLogRatio = 1.0 / std::log(m_ratio);
    m_changed.Notify();
}

int CParamViewerConfig::GetNaturalPositionsCount() const
{
    if (m_info == nullptr)
        return -1;
    switch (m_info->GetType())
    {
    case kParamTypeInteger:
    {
        // Both ends count, so a range of 0 to 10 gives 11.
        const double count = std::trunc(m_info->GetMax() - m_info->GetMin() + 1.0);
        return std::isnan(count) ? -1 : SaturatedInt(count);
    }
    case kParamTypeBoolean:
    case kParamTypeTrigger:
        return 2;
    default:
        return -1;
    }
}

void CParamViewerConfig::ApplyPositionsCount(int count)
{
    // For types other than real the count may be lowered but not raised above the natural one; a
    // negative count asks for the natural one.
    if (m_info != nullptr && m_info->GetType() != kParamTypeReal)
    {
        const int natural = GetNaturalPositionsCount();
        if (count < 0 || count > natural)
            count = natural;
    }
    if (count == m_positionsCount)
        return;
    m_positionsCount = count == 0 ? 1 : (count < 0 ? -1 : count);
}

void CParamViewerConfig::SetPositionsCount(int count)
{
    const int before = m_positionsCount;
    ApplyPositionsCount(count);
    if (m_positionsCount != before)
        m_changed.Notify();
}

void CParamViewerConfig::ResetPositionsCount()
{
    SetPositionsCount(GetNaturalPositionsCount());
}

void CParamViewerConfig::SetResponseCurveFunctions(const Math::IFunction* forward,
                                                   const Math::IFunction* inverse)
{
    // Not owned, and evaluated on each mapping, so both must be non-null and stay alive while set.
    // The inverse has to undo the forward function, or a position would not survive the round
    // trip.
    m_forward = forward;
    m_inverse = inverse;
    m_changed.Notify();
}

void CParamViewerConfig::SetResponseCurve(int kind)
{
    const Math::IFunction* forward = nullptr;
    const Math::IFunction* inverse = nullptr;
    Objects::GetResponseCurveFunctions(kind, forward, inverse);
    SetResponseCurveFunctions(forward, inverse);
}

void CParamViewerConfig::SetLogScale(bool logScale)
{
    if (logScale == m_logScale)
        return;
    m_logScale = logScale;
    m_changed.Notify();
}

void CParamViewerConfig::SetUseParameterCurve(bool use)
{
    if (use == m_useParamCurve)
        return;
    m_useParamCurve = use;
    m_changed.Notify();
}

void CParamViewerConfig::SetZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    // Anything below 1, and a NaN too, becomes 1, which keeps the division below away from zero.
    m_zoom = zoom > 1.0 ? zoom : 1.0;
    m_inverseZoom = 1.0 / m_zoom;
    // The offset picks the visible part: at zoom 4 and offset 0.5 the shift is 1.5, so positions 0
    // to 1 cover (0 + 1.5) / 4 = 0.375 to 2.5 / 4 = 0.625 of the range.
    m_shift = (m_zoom - 1.0) * m_offset;
    m_zoomChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::SetOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_shift = (m_zoom - 1.0) * m_offset;
    m_offsetChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::EnablePositionsZoom(bool enable)
{
    if (enable == m_positionsZoomEnabled)
        return;
    m_positionsZoomEnabled = enable;
    m_changed.Notify();
}

void CParamViewerConfig::SetPositionsZoomBaseFactor(int factor)
{
    if (factor == m_positionsZoomBase)
        return;
    m_positionsZoomBase = factor;
    m_changed.Notify();
}

void CParamViewerConfig::SetMaxPositionsZoom(int maximum)
{
    if (maximum == m_maxPositionsZoom)
        return;
    m_maxPositionsZoom = maximum;
    m_changed.Notify();
}

void CParamViewerConfig::SetReverse(bool reverse)
{
    if (reverse == m_reversed)
        return;
    m_reversed = reverse;
    m_reverseChanged.Notify();
    m_changed.Notify();
}

double CParamViewerConfig::PositionsZoomFactor() const
{
    if (!m_positionsZoomEnabled || !(m_zoom >= 1.0))
        return 1.0;
    // With a base above 1 the grid refines in powers of it: base 2 at zoom 5 gives 2 * 2 = 4.
    // Otherwise it follows the whole part of the zoom, here 5.
    double factor =
        m_positionsZoomBase > 1.0
            ? std::pow(m_positionsZoomBase, std::floor(std::log(m_zoom) / std::log(m_positionsZoomBase)))
            : std::floor(m_zoom);
    if (m_maxPositionsZoom != -1.0 && factor > m_maxPositionsZoom)
        factor = m_maxPositionsZoom;
    return factor < 1.0 ? 1.0 : factor;
}

int CParamViewerConfig::GetZoomedPositionsCount() const
{
    if (m_positionsCount <= 0)
        return m_positionsCount;
    // Multiplies the steps, not the positions, so the old positions remain on the finer grid: 11
    // positions at factor 4 give 4 * 10 + 1 = 41.
    return SaturatedInt(std::trunc(PositionsZoomFactor()) * (m_positionsCount - 1.0) + 1.0);
}

double CParamViewerConfig::GetVisiblePositionsCount() const
{
    if (m_positionsCount < 1)
        return m_positionsCount;
    // Only 1 / zoom of the refined steps fits in view: 11 positions at factor 4 and zoom 5 show 4
    // * 10 / 5 + 1 = 9.
    return PositionsZoomFactor() * (m_positionsCount - 1.0) * m_inverseZoom + 1.0;
}

double CParamViewerConfig::GetDefaultPosition(bool clip) const
{
    return m_info == nullptr ? 0.0 : ValueToPosition(m_info->GetDefaultValue(), clip);
}

double CParamViewerConfig::GetMinPosition(bool clip) const
{
    if (m_info == nullptr)
        return 0.0;
    // Under reversal the parameter's maximum lies at the low end, so it gives the smallest
    // position.
    return ValueToPosition(m_reversed ? m_info->GetMax() : m_info->GetMin(), clip);
}

double CParamViewerConfig::GetMaxPosition(bool clip) const
{
    if (m_info == nullptr)
        return 0.0;
    return ValueToPosition(m_reversed ? m_info->GetMin() : m_info->GetMax(), clip);
}

bool CParamViewerConfig::MapsLogarithmically() const
{
    return m_logScale && m_inverseLogRatio != 0.0;
}

// A usable logarithmic scale goes before the parameter's own mapper, and that before the linear
// range. ValueToUnit must choose in the same order, or the two directions would no longer match.
// From 20 to 20000, m_ratio is 1000 and unit 0.5 gives 20 * sqrt(1000), about 632.
double CParamViewerConfig::UnitToValue(double unit) const
{
    if (MapsLogarithmically())
        return m_min * std::pow(m_ratio, unit);
    if (m_info != nullptr && m_useParamCurve)
        return m_info->GetPositionMapper().PositionToValue(unit);
    return m_min + (m_max - m_min) * unit;
}

double CParamViewerConfig::ValueToUnit(double value) const
{
    if (MapsLogarithmically())
        return std::log(value / m_min) * m_inverseLogRatio;
    if (m_info != nullptr && m_useParamCurve)
        return m_info->GetPositionMapper().ValueToPosition(value);
    return (value - m_min) * m_inverseRange;
}

double CParamViewerConfig::PositionToValue(double position) const
{
    if (m_info == nullptr)
        return 0.0;
    double f = (position + m_shift) * m_inverseZoom;
    const int n = GetZoomedPositionsCount();
    if (n > 1)
    {
        const double g = n - 1.0;
        // Snaps to the nearest grid point: with 11 positions 0.37 becomes trunc(4.2) / 10 = 0.4.
        f = std::trunc(g * f + 0.5) / g;
    }
    else if (n == 1)
        f = 0.0;
    const double v = UnitToValue(m_forward->Evaluate(m_reversed ? 1.0 - f : f));
    switch (m_info->GetType())
    {
    case kParamTypeBoolean:
    case kParamTypeTrigger:
        // Above the midpoint of the range, not above half its width.
        return Objects::RoundValueByType(v, m_info->GetMin(), m_info->GetMax(), m_info->GetType());
    case kParamTypeReal:
        return v;
    default:
        // Rounds halves away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3.
        return v > 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    }
}

double CParamViewerConfig::ValueToPosition(double value, bool clip) const
{
    double p = m_inverse->Evaluate(ValueToUnit(value));
    if (m_reversed)
        p = 1.0 - p;
    if (m_positionsCount != -1)
    {
        const int n = GetZoomedPositionsCount();
        // A single position gives trunc(0.5) = 0 and skips the division, whose divisor would be 0.
        p = std::trunc((n - 1.0) * p + 0.5);
        if (n > 1)
            p /= n - 1.0;
    }
    // Zoom comes after the snap, so the grid belongs to the whole range and moves with the view;
    // unclipped, the result may lie outside 0 to 1.
    p = p * m_zoom - m_shift;
    if (clip)
    {
        // A value that is not a number (or a NaN offset) shows the start.
        if (std::isnan(p))
            return 0.0;
        p = p > 1.0 ? 1.0 : p;
        p = p < 0.0 ? 0.0 : p;
    }
    return p;
}
} // namespace Orvik::DataModel::Controls

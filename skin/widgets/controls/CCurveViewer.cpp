/*
 * Joins a curve to two axis configurations and merges their events into the viewer's own. Connect
 * hands each axis its description from the curve; settings changes on either axis arrive at
 * OnConfigChanged, and curve value changes at Update. GetPositionAt runs a position through the x
 * axis, the curve and the y axis in turn.
 */
#include "skin/widgets/controls/CCurveViewer.h"

#include "datamodel/objects/IConstCurveInfo.h"
#include "math/IFunction.h"

namespace Orvik::DataModel::Controls
{
CCurveViewer::CCurveViewer(ICurveCapture* curve)
    : m_curve(nullptr), m_updateCommand(this, &Core::IUpdate::Update),
      m_beginCommand(this, &CCurveViewer::OnBeginCapture), m_endCommand(this, &CCurveViewer::OnEndCapture),
      m_configCommand(this, &CCurveViewer::OnConfigChanged),
      m_zoomCommand(this, &CCurveViewer::OnZoomChanged), m_vertical(false)
{
    for (CParamViewerConfig* config : {&m_x, &m_y})
    {
        config->GetChangedEvent().AddListener(&m_configCommand);
        config->GetZoomChangedEvent().AddListener(&m_zoomCommand);
    }
    Connect(curve);
}

CCurveViewer::~CCurveViewer()
{
    Connect(nullptr);
    for (CParamViewerConfig* config : {&m_x, &m_y})
    {
        config->GetChangedEvent().RemoveAllOf(&m_configCommand);
        config->GetZoomChangedEvent().RemoveAllOf(&m_zoomCommand);
    }
}

void CCurveViewer::Connect(ICurveCapture* curve)
{
    if (m_curve != nullptr)
    {
        m_curve->GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
        m_curve->GetBeginCaptureEvent().RemoveAllOf(&m_beginCommand);
        m_curve->GetEndCaptureEvent().RemoveAllOf(&m_endCommand);
    }
    m_curve = curve;
    if (m_curve == nullptr)
    {
        // Dropping the descriptions makes GetPositionAt answer 0.0 while unbound, because
        // GetDefaultPosition gives 0.0 without one.
        m_x.Disconnect();
        m_y.Disconnect();
        return;
    }
    m_curve->GetValueChangedEvent().AddListener(&m_updateCommand);
    m_curve->GetBeginCaptureEvent().AddListener(&m_beginCommand);
    m_curve->GetEndCaptureEvent().AddListener(&m_endCommand);
    // This call already notifies through m_configCommand, while the y axis still has its former
    // description or none; the notification at the end comes once both are set.
    m_x.SetParamInfo(&m_curve->GetInfo().GetXInfo());
    m_y.SetParamInfo(&m_curve->GetInfo().GetYInfo());
    m_changed.Notify();
}

void CCurveViewer::SetVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    m_mappingChanged.Notify();
    m_changed.Notify();
}

double CCurveViewer::GetPositionAt(double xPosition, bool clip) const
{
    if (m_curve == nullptr)
        return m_y.GetDefaultPosition(clip);
    // Takes the x axis's zoom, grid and reversal into account, so the curve is evaluated at an x
    // value and not at a widget position.
    const double x = m_x.PositionToValue(xPosition);
    return m_y.ValueToPosition(m_curve->GetValue().Evaluate(x), clip);
}

void CCurveViewer::ResetPositionsCounts()
{
    m_x.ResetPositionsCount();
    m_y.ResetPositionsCount();
}

bool CCurveViewer::IsCaptured() const
{
    return m_curve != nullptr && m_curve->IsCaptured();
}

void CCurveViewer::OnConfigChanged()
{
    // Raised here and in SetVertical but not in Update, so an edit of the curve alone does not
    // count as a mapping change.
    m_mappingChanged.Notify();
    m_changed.Notify();
}
} // namespace Orvik::DataModel::Controls

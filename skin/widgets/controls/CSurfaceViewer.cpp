/*
 * Relays a surface's changes and gestures and converts positions through three axis
 * configurations. The constructor listens to the axes for the viewer's whole life, whereas Connect
 * moves the surface listeners from the old surface to the new one and then rebinds the axes. A
 * position query turns X and Y positions into values, evaluates the surface there and maps the
 * result to a Z position.
 */
#include "skin/widgets/controls/CSurfaceViewer.h"

#include "datamodel/objects/IConstSurfaceInfo.h"
#include "math/IBinaryFunction.h"

namespace Orvik::DataModel::Controls
{
CSurfaceViewer::CSurfaceViewer(ISurfaceCapture* surface)
    : m_surface(nullptr), m_updateCommand(this, &Core::IUpdate::Update),
      m_beginCommand(this, &CSurfaceViewer::OnBeginCapture),
      m_endCommand(this, &CSurfaceViewer::OnEndCapture),
      m_configCommand(this, &CSurfaceViewer::OnConfigChanged),
      m_zoomCommand(this, &CSurfaceViewer::OnZoomChanged)
{
    for (CParamViewerConfig* config : {&m_x, &m_y, &m_z})
    {
        config->GetChangedEvent().AddListener(&m_configCommand);
        config->GetZoomChangedEvent().AddListener(&m_zoomCommand);
    }
    Connect(surface);
}

CSurfaceViewer::~CSurfaceViewer()
{
    // The surface is not owned and may outlive the viewer, so its events must let go of the member
    // commands before these are destroyed.
    Connect(nullptr);
    for (CParamViewerConfig* config : {&m_x, &m_y, &m_z})
    {
        config->GetChangedEvent().RemoveAllOf(&m_configCommand);
        config->GetZoomChangedEvent().RemoveAllOf(&m_zoomCommand);
    }
}

void CSurfaceViewer::Connect(ISurfaceCapture* surface)
{
    if (m_surface != nullptr)
    {
        m_surface->GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
        m_surface->GetBeginCaptureEvent().RemoveAllOf(&m_beginCommand);
        m_surface->GetEndCaptureEvent().RemoveAllOf(&m_endCommand);
    }
    m_surface = surface;
    if (m_surface == nullptr)
    {
        m_x.Disconnect();
        m_y.Disconnect();
        m_z.Disconnect();
        return;
    }
    m_surface->GetValueChangedEvent().AddListener(&m_updateCommand);
    m_surface->GetBeginCaptureEvent().AddListener(&m_beginCommand);
    m_surface->GetEndCaptureEvent().AddListener(&m_endCommand);
    // Each binding notifies changed, so one connect raises the mapping and changed events three
    // times; during the first, Y and Z still have their previous descriptions.
    m_x.SetParamInfo(&m_surface->GetInfo().GetXInfo());
    m_y.SetParamInfo(&m_surface->GetInfo().GetYInfo());
    m_z.SetParamInfo(&m_surface->GetInfo().GetZInfo());
}

double CSurfaceViewer::GetPositionAt(double xPosition, double yPosition, bool clip) const
{
    if (m_surface == nullptr)
        return 0.0;
    const double x = m_x.PositionToValue(xPosition);
    const double y = m_y.PositionToValue(yPosition);
    // The clip flag applies only to the resulting Z position, not to the X and Y inputs.
    return m_z.ValueToPosition(m_surface->GetValue().Evaluate(x, y), clip);
}

void CSurfaceViewer::ResetPositionsCounts()
{
    m_x.ResetPositionsCount();
    m_y.ResetPositionsCount();
    m_z.ResetPositionsCount();
}

bool CSurfaceViewer::IsCaptured() const
{
    return m_surface != nullptr && m_surface->IsCaptured();
}

void CSurfaceViewer::OnConfigChanged()
{
    // Mapping goes first, so listeners can refresh cached conversions before they react to the
    // changed event.
    m_mappingChanged.Notify();
    m_changed.Notify();
}
} // namespace Orvik::DataModel::Controls

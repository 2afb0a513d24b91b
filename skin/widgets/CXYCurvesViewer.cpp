/*
 * Connects the plot's graphics on construction, makes the widget ignore the mouse, and disconnects
 * while the graphics member still exists.
 */
#include "skin/widgets/CXYCurvesViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
CXYCurvesViewer::CXYCurvesViewer(Controls::ICurveCapture* xCurve, Controls::ICurveCapture* yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve), m_graphics(m_xViewer, m_yViewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CXYCurvesViewer::~CXYCurvesViewer()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

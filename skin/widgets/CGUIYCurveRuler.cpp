/*
 * Shows the viewer's y axis configuration as a vertical ruler, with the widget's mouse sensitivity
 * switched off.
 */
#include "skin/widgets/CGUIYCurveRuler.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIYCurveRuler::CGUIYCurveRuler() : m_graphics(m_viewer.GetYConfig())
{
    m_graphics.SetOrientation(CGUIRulerGraphics::kVertical);
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIYCurveRuler::~CGUIYCurveRuler()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

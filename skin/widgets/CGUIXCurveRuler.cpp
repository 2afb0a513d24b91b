/*
 * Sets up a horizontal ruler on the viewer's x configuration, deaf to the mouse and connected for
 * its whole lifetime.
 */
#include "skin/widgets/CGUIXCurveRuler.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIXCurveRuler::CGUIXCurveRuler() : m_graphics(m_viewer.GetXConfig())
{
    m_graphics.SetOrientation(CGUIRulerGraphics::kHorizontal);
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIXCurveRuler::~CGUIXCurveRuler()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

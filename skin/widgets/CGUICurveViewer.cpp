/*
 * Builds the curve graphics on its own viewer of the given curve and connects them for display.
 */
#include "skin/widgets/CGUICurveViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUICurveViewer::CGUICurveViewer(Controls::ICurveCapture* curve) : m_viewer(curve), m_graphics(m_viewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveViewer::~CGUICurveViewer()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

/*
 * Builds the grid graphics on the two axis configurations of its own curve viewer and connects
 * them.
 */
#include "skin/widgets/CGUICurveGridViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUICurveGridViewer::CGUICurveGridViewer() : m_graphics(m_viewer.GetXConfig(), m_viewer.GetYConfig())
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

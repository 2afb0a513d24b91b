/*
 * Gives the drawer the widget's own surface viewer, connects the drawer as graphics and turns
 * mouse input off.
 */
#include "skin/widgets/CGUISurfaceColorMap.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUISurfaceColorMap::CGUISurfaceColorMap() : m_drawer(m_viewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUISurfaceColorMap::~CGUISurfaceColorMap()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

/*
 * Builds the grid graphics on two axis configurations of its own and connects them for the
 * widget's lifetime.
 */
#include "skin/widgets/CGUIGrid.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIGrid::CGUIGrid(const Objects::IConstParamInfo* x, const Objects::IConstParamInfo* y)
    : m_xConfig(x), m_yConfig(y), m_graphics(m_xConfig, m_yConfig)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIGrid::~CGUIGrid()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

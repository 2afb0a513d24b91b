/*
 * Hands the mouse handler the empty graphics and the two parameter controls, and connects the
 * graphics for the widget's lifetime.
 */
#include "skin/widgets/CGUIParamMouseCoordinates.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIParamMouseCoordinates::CGUIParamMouseCoordinates()
    : m_mouse(&CLightWidget::GetMouseHandler(), m_graphics, m_x, m_y)
{
    ConnectGraphics();
}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

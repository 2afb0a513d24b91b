/*
 * Wires the selector's graphics to the widget when it is built and unwires them on destruction.
 */
#include "skin/widgets/CGUIXYZoomSelector.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIXYZoomSelector::CGUIXYZoomSelector() : m_mouse(&CLightWidget::GetMouseHandler(), *this)
{
    ConnectGraphics();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

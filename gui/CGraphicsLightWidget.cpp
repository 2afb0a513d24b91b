/*
 * Connects to the graphics it is given and disconnects while m_graphics still holds them.
 */
#include "gui/CGraphicsLightWidget.h"

namespace Orvik::GUI::LightWidgets
{
CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned)
    : m_graphics(graphics, owned)
{
    ConnectGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget()
{
    DisconnectGraphics();
}
} // namespace Orvik::GUI::LightWidgets

/*
 * Connects to the image graphics on construction and disconnects while m_image still exists.
 */
#include "gui/CBitmapLightWidget.h"

namespace Orvik::GUI::LightWidgets
{
CBitmapLightWidget::CBitmapLightWidget()
{
    ConnectGraphics();
}

CBitmapLightWidget::~CBitmapLightWidget()
{
    DisconnectGraphics();
}
} // namespace Orvik::GUI::LightWidgets

#pragma once

#include "graphics/CImageGraphics.h"
#include "gui/CLightWidget.h"

namespace Orvik::GUI::LightWidgets
{
// A light widget that shows an image; empty (size 0) until one is set on
// its image graphics.
class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_image; }
    Graphics::CImageGraphics& GetImageGraphics() { return m_image; }

private:
    Graphics::CImageGraphics m_image;
};
} // namespace Orvik::GUI::LightWidgets

#pragma once

#include "foundation/core/TOwnership.h"
#include "gui/CLightWidget.h"

namespace Orvik::GUI::LightWidgets
{
// A light widget that shows the graphics it is given (never null).
class CGraphicsLightWidget : public CLightWidget
{
public:
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned);
    ~CGraphicsLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return *m_graphics.Get(); }

private:
    Core::TOwnership<Graphics::I2DGraphics> m_graphics;
};
} // namespace Orvik::GUI::LightWidgets

#pragma once

#include "datamodel/CCaptureText.h"
#include "graphics/CTextDrawer.h"
#include "gui/CLightWidget.h"

namespace Orvik::GUI::LightWidgets
{
// A light widget that shows a text value through a text drawer; the text,
// font, colours and layout are set on the two.
class CTextLightWidget : public CLightWidget
{
public:
    CTextLightWidget(bool transparentBackground, bool autoSize);
    ~CTextLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
    DataModel::CCaptureText& GetText() { return m_text; }
    Graphics::CTextDrawer& GetDrawer() { return m_drawer; }

private:
    DataModel::CCaptureText m_text{""};
    Graphics::CTextDrawer m_drawer;
};
} // namespace Orvik::GUI::LightWidgets

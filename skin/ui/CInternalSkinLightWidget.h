#pragma once

#include "skin/ui/CSkinWidgetMouseTarget.h"
#include "skin/ui/GraphicsWrapper.h"

#include "gui/CLightWidget.h"

namespace Orvik::AppEngine
{
// The root light widget of a skin: it draws the skin's background and runs
// the skin's right-click action before its own mouse handling.
class CInternalSkinLightWidget : public GUI::CLightWidget
{
public:
    // Takes the mouse, so that a click on the background reaches the
    // right-click action.
    CInternalSkinLightWidget() : m_mouseTarget(CLightWidget::GetMouseTarget())
    {
        ConnectGraphics();
        SetMouseSensitive(true);
    }
    CInternalSkinLightWidget(const CInternalSkinLightWidget&) = delete;
    CInternalSkinLightWidget& operator=(const CInternalSkinLightWidget&) = delete;
    ~CInternalSkinLightWidget() override { DisconnectGraphics(); }

    Graphics::I2DGraphics& GetGraphics() override { return m_background; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseTarget; }

    GraphicsWrapper& GetBackground() { return m_background; }
    CSkinWidgetMouseTarget& GetSkinMouseTarget() { return m_mouseTarget; }

private:
    GraphicsWrapper m_background;
    CSkinWidgetMouseTarget m_mouseTarget;
};
} // namespace Orvik::AppEngine

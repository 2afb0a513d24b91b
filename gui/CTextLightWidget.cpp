/*
 * Sets up a text drawer with system colours and connects it as the widget's graphics.
 */
#include "gui/CTextLightWidget.h"

#include "gui/WindowText.h"

namespace Orvik::GUI::LightWidgets
{
namespace
{
constexpr int kWindowTextColor = 0;
constexpr int kWindowColor = 3;
} // namespace

CTextLightWidget::CTextLightWidget(bool transparentBackground, bool autoSize) : m_drawer(m_text, autoSize)
{
    m_drawer.SetTransparentBackground(transparentBackground);
    m_drawer.SetBackgroundColor(GetSystemColor(kWindowColor));
    m_drawer.SetTextColor(GetSystemColor(kWindowTextColor));
    ConnectGraphics();
}

CTextLightWidget::~CTextLightWidget()
{
    // Disconnects in this body because m_drawer is destroyed as soon as it ends.
    DisconnectGraphics();
}
} // namespace Orvik::GUI::LightWidgets

/*
 * Feeds a parameter's text from the viewer to the drawer, with mouse input turned off. The system
 * window colours are read once, at construction, and are not followed afterwards here.
 */
#include "skin/widgets/CGUIParamTextWidget.h"

#include "skin/widgets/SystemColors.h"

#include "gui/WindowText.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIParamTextWidget::CGUIParamTextWidget(Controls::CParamTextViewer::Param* param, bool autoSize)
    : m_viewer(param), m_drawer(m_viewer, autoSize)
{
    m_drawer.SetBackgroundColor(GUI::GetSystemColor(kWindowColor));
    m_drawer.SetTextColor(GUI::GetSystemColor(kWindowTextColor));
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets

/*
 * Declares a display widget in which a viewer turns the parameter into text and a drawer paints
 * it.
 */
#pragma once

#include "skin/widgets/controls/CParamTextViewer.h"

#include "graphics/CTextDrawer.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parameter shown as text; it does not take the mouse.
class CGUIParamTextWidget : public GUI::CLightWidget
{
public:
    CGUIParamTextWidget(Controls::CParamTextViewer::Param* param, bool autoSize);
    ~CGUIParamTextWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
    Controls::CParamTextViewer& GetViewer() { return m_viewer; }
    Graphics::CTextDrawer& GetDrawer() { return m_drawer; }

private:
    // Must stay before m_drawer, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    Controls::CParamTextViewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};
} // namespace Orvik::DataModel::GUIWidgets

/*
 * Gathers six parameter controls, the outline graphics and the mouse control into one widget. The
 * mouse control reads and writes the parameters and moves the outline through the getters here, so
 * the widget holds no zoom logic of its own. The controls stay owned by the widget; callers get
 * references that die with it.
 */
#pragma once

#include "skin/widgets/CGUIXYZoomSelectorGraphics.h"
#include "skin/widgets/CGUIXYZoomSelectorMouseControl.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// Zooms a two-dimensional display on a rectangle drawn with the pointer,
// writing the x and y zoom and offset parameters; hovering sets x and y.
class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    CGUIXYZoomSelector();
    ~CGUIXYZoomSelector() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetXZoomControl() { return m_xZoom; }
    Controls::CParamControl& GetYZoomControl() { return m_yZoom; }
    Controls::CParamControl& GetXOffsetControl() { return m_xOffset; }
    Controls::CParamControl& GetYOffsetControl() { return m_yOffset; }
    CGUIXYZoomSelectorGraphics& GetSelectorGraphics() { return m_graphics; }
    CGUIXYZoomSelectorMouseControl& GetMouseControl() { return m_mouse; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_xZoom;
    Controls::CParamControl m_yZoom;
    Controls::CParamControl m_xOffset;
    Controls::CParamControl m_yOffset;
    CGUIXYZoomSelectorGraphics m_graphics;
    // Stays the last member: its constructor is handed m_graphics, m_x and m_y, which must already
    // be built by then.
    CGUIXYZoomSelectorMouseControl m_mouse;
};
} // namespace Orvik::DataModel::GUIWidgets

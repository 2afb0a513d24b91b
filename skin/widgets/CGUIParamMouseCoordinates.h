#pragma once

#include "skin/widgets/C2DEmptyGraphics.h"
#include "skin/widgets/CMouseCoordinatesMouseControl.h"
#include "skin/widgets/controls/CParamControl.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// An invisible area that sets an x and a y parameter from where the pointer
// hovers over it.
class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    CGUIParamMouseCoordinates();
    ~CGUIParamMouseCoordinates() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Graphics::C2DEmptyGraphics m_graphics;
    CMouseCoordinatesMouseControl m_mouse;
};
} // namespace Orvik::DataModel::GUIWidgets

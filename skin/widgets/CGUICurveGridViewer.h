#pragma once

#include "skin/widgets/CGridGraphics.h"
#include "skin/widgets/controls/CCurveViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// The grid lines of a curve's two axes, in the axis configuration a curve
// graph on the same curve uses; clicks pass through it.
class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    CGUICurveGridViewer();
    ~CGUICurveGridViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGridGraphics& GetGridGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CGridGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

#pragma once

#include "skin/widgets/CGUIRulerGraphics.h"
#include "skin/widgets/controls/CCurveViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// The graduated horizontal scale of a curve's x axis, in the axis configuration a curve graph
// on the same curve uses; clicks pass through it.
class CGUIXCurveRuler : public GUI::CLightWidget
{
public:
    CGUIXCurveRuler();
    ~CGUIXCurveRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CGUIRulerGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

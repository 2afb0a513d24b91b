#pragma once

#include "gui/CLightWidget.h"
#include "skin/widgets/CCurveGraphics.h"
#include "skin/widgets/controls/CCurveViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
// A model curve shown as a line, bars or a filled area; clicks pass through
// it.
class CGUICurveViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveViewer(Controls::ICurveCapture* curve = nullptr);
    ~CGUICurveViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    Controls::CCurveViewer& GetCurveViewer() { return m_viewer; }
    CCurveGraphics& GetCurveGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CCurveGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

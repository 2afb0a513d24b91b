/*
 * Bundles two curve viewers and the graphics that plots one against the other into a single light
 * widget.
 */
#pragma once

#include "gui/CLightWidget.h"
#include "skin/widgets/CXYCurvesGraphics.h"
#include "skin/widgets/controls/CCurveViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
// A parametric plot of two model curves; clicks pass through it.
class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    CXYCurvesViewer(Controls::ICurveCapture* xCurve = nullptr, Controls::ICurveCapture* yCurve = nullptr);
    ~CXYCurvesViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    Controls::CCurveViewer& GetXCurveViewer() { return m_xViewer; }
    Controls::CCurveViewer& GetYCurveViewer() { return m_yViewer; }
    CXYCurvesGraphics& GetXYCurvesGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_xViewer;
    Controls::CCurveViewer m_yViewer;
    // Declared after the viewers: it is built on references to them, and its destructor still
    // removes its commands from their events, so it has to go first.
    CXYCurvesGraphics m_graphics;
};
} // namespace Orvik::DataModel::GUIWidgets

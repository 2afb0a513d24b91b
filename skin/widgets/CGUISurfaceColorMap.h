#pragma once

#include "skin/widgets/CGUISurfaceColorMapDrawer.h"
#include "skin/widgets/controls/CSurfaceViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A model surface shown as a flat colour map; it takes no input.
class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    CGUISurfaceColorMap();
    ~CGUISurfaceColorMap() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }

    Controls::CSurfaceViewer& GetViewer() { return m_viewer; }
    CGUISurfaceColorMapDrawer& GetDrawer() { return m_drawer; }

private:
    Controls::CSurfaceViewer m_viewer;
    CGUISurfaceColorMapDrawer m_drawer;
};
} // namespace Orvik::DataModel::GUIWidgets

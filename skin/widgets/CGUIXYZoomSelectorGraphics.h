#pragma once

#include "foundation/core/TArgCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/C2DRectangleGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{
// The outline of a selection being drawn over a zoomable display; it covers
// nothing but takes the pointer everywhere.
class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    CGUIXYZoomSelectorGraphics(const CGUIXYZoomSelectorGraphics&) = delete;
    CGUIXYZoomSelectorGraphics& operator=(const CGUIXYZoomSelectorGraphics&) = delete;
    ~CGUIXYZoomSelectorGraphics() override;

    // Redraws the old and the new outline when it changes.
    void SetSelection(const Core::C2DRectangle& selection);
    Core::C2DRectangle GetSelection() const;
    Graphics::C2DRectangleGraphics& GetOutline() { return m_outline; }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override { return m_outline.SetOpacity(opacity); }
    bool IsTransparent() const override { return true; }

private:
    void Relay(const Core::C2DRectangle& rectangle);

    Graphics::C2DRectangleGraphics m_outline;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_relay;
    Core::C2DPoint m_origin;
};
} // namespace Orvik::DataModel::GUIWidgets

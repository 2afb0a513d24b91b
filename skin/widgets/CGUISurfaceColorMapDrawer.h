#pragma once

#include "skin/widgets/CHSVColorGradient.h"
#include "skin/widgets/controls/ISurfaceViewer.h"

#include "foundation/core/CColor.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CDIBBitmap.h"

namespace Orvik::DataModel::GUIWidgets
{
// A surface (through a viewer, not owned) as a flat colour map: the surface
// is sampled on a grid (once per logical pixel times the sample rate, or
// once per visible position of an axis; at most kMaxColorMapSamples per
// axis), each normalised result takes the gradient's colour, and the grid is
// stretched bilinearly over the drawer; the surface's x runs to the right
// and its y upwards (transposed in orientation 1). It applies the opacity
// itself and covers its whole rectangle.
class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    CGUISurfaceColorMapDrawer(const CGUISurfaceColorMapDrawer&) = delete;
    CGUISurfaceColorMapDrawer& operator=(const CGUISurfaceColorMapDrawer&) = delete;
    ~CGUISurfaceColorMapDrawer() override;

    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    void SetAntiAlias(bool antiAlias);
    void SetSampleRate(float rate);
    // 0: the surface's x to the right; 1: its x upwards.
    void SetOrientation(int orientation);
    // The pixels a zoomed axis adds beyond the drawer.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_extraPixelsChanged; }
    Core::IEventProvider& GetSettingsChangedEvent() { return m_settingsChanged; }
    // The sample grid of the last draw, and the buffer holding it.
    Core::C2DSize GetSampleCounts() const { return m_samples; }
    const Graphics::CDIBBitmap& GetImage() const { return m_image; }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return false; }

private:
    void NotifyExtraPixels() { m_extraPixelsChanged.Notify(); }
    void Redraw() { Invalidate(); }
    void Sample(int columns, int rows);

    Controls::ISurfaceViewer& m_viewer;
    Core::CColor m_low;
    Core::CColor m_high;
    Core::CEventProvider m_settingsChanged;
    Core::CEventProvider m_extraPixelsChanged;
    float m_sampleRate;
    bool m_antiAlias;
    Graphics::CDIBBitmap m_image;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_extraPixelsCommand;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_redrawCommand;
    CHSVColorGradient m_gradient;
    int m_orientation;
    double m_opacity;
    Core::C2DSize m_samples;
};
} // namespace Orvik::DataModel::GUIWidgets

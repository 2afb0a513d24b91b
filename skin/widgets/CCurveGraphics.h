#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::DataModel::Controls
{
class ICurveViewer;
}

namespace Orvik::DataModel::GUIWidgets
{
// Draws a curve binding as a line, a bar graph or a filled area, sampled
// along the abscissa (the width, or the height of a vertical graph): every
// position of a discrete X axis, or sample-rate samples per pixel of a
// continuous one. At most 16 samples per pixel are drawn: denser discrete
// positions are thinned to whole multiples of their step and a higher rate
// is lowered to 16. Pen styles are kept, curves are solid.
class CCurveGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr double kMaxSamplesPerPixel = 16.0;

    enum EGraphStyle
    {
        kLine = 0,
        kBars = 1,
        kFilled = 2,
    };

    // The viewer is not owned and outlives the drawer.
    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    ~CCurveGraphics() override;
    CCurveGraphics(const CCurveGraphics&) = delete;
    CCurveGraphics& operator=(const CCurveGraphics&) = delete;

    void Draw(Graphics::IDrawSurface& surface) override;
    // Near the line, or between the curve and the baseline, in the
    // horizontal mapping whatever the orientation.
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return true; }
    void SetScaleFactor(double) override {}

    void SetColor(const Core::CColor& color);
    void SetPenStyle(int style);
    // Any style but the three draws nothing.
    void SetGraphStyle(int style);
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const { return m_antiAlias; }
    // A cairo antialias value, used while anti-aliasing is on.
    void SetAntiAliasMode(int mode);
    void SetSampleRate(float rate);
    void SetLineWidth(double width);

    // How far the zoomed axes overflow the drawer, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_extraPixelsChanged; }

private:
    template <class T> void Store(T& field, const T& value);
    void NotifyExtraPixels() { m_extraPixelsChanged.Notify(); }
    void Redraw() { Invalidate(); }

    Controls::ICurveViewer& m_viewer;
    Core::CColor m_color;
    int m_penStyle = 0;
    int m_graphStyle = kLine;
    Core::CEventProvider m_extraPixelsChanged;
    float m_sampleRate = 1.0f;
    double m_opacity = 1.0;
    bool m_antiAlias = false;
    int m_antiAliasMode = 6;
    double m_lineWidth = 1.0;
    Core::TCommand<CCurveGraphics> m_redrawCommand;
    Core::TCommand<CCurveGraphics> m_extraPixelsCommand;
};
} // namespace Orvik::DataModel::GUIWidgets

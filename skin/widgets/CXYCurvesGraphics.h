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
// A parametric plot of two curve bindings: for t from 0 to 1 the X binding
// gives the horizontal position and the Y binding the vertical one (0 at
// the bottom), drawn as square dots or joined segments. At most kMaxPoints
// points are drawn whatever count is set; points that are not finite are
// left out. The bindings' orientations are ignored.
class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kMaxPoints = 65536;

    // A fixed underlying type: a skin may set numbers beyond the two styles,
    // which draw dots.
    enum EGraphStyle : int
    {
        kDots = 0,
        kCurve = 1,
    };

    // The viewers are not owned and outlive the drawer.
    CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer);
    ~CXYCurvesGraphics() override;
    CXYCurvesGraphics(const CXYCurvesGraphics&) = delete;
    CXYCurvesGraphics& operator=(const CXYCurvesGraphics&) = delete;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return true; }
    void SetScaleFactor(double) override {}

    void SetColor(const Core::CColor& color);
    void SetPenStyle(int style);
    void SetGraphStyle(int style);
    EGraphStyle GetGraphStyle() const { return m_graphStyle; }
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const { return m_antiAlias; }
    void SetAntiAliasMode(int mode);
    // The stroke width of the curve and the side of the dots.
    void SetLineWidth(double width);
    void SetPositionsCount(int count);
    int GetPositionsCount() const { return m_positionsCount; }

    // How far the zoomed value axes overflow the drawer, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_extraPixelsChanged; }

private:
    template <class T> void Store(T& field, const T& value);
    void NotifyExtraPixels() { m_extraPixelsChanged.Notify(); }
    void Redraw() { Invalidate(); }

    Controls::ICurveViewer& m_xViewer;
    Controls::ICurveViewer& m_yViewer;
    Core::CColor m_color;
    int m_penStyle = 0;
    EGraphStyle m_graphStyle = kDots;
    Core::CEventProvider m_extraPixelsChanged;
    bool m_antiAlias = false;
    int m_antiAliasMode = 6;
    int m_positionsCount = 1024;
    double m_opacity = 1.0;
    double m_lineWidth = 1.0;
    Core::TCommand<CXYCurvesGraphics> m_extraPixelsCommand;
    Core::TCommand<CXYCurvesGraphics> m_redrawCommand;
};
} // namespace Orvik::DataModel::GUIWidgets

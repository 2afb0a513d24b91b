/*
 * Plots one curve binding against another by sampling both at the same evenly spaced t and joining
 * or dotting the results. Changes of either binding ask for a redraw, while changes of zoom or
 * size announce new extra pixels. Setters other than SetOpacity go through Store, so an unchanged
 * value costs no redraw.
 */
#include "skin/widgets/CXYCurvesGraphics.h"

#include "graphics/DrawColor.h"
#include "graphics/IDrawPath.h"
#include "graphics/IDrawSettings.h"
#include "graphics/IDrawSurface.h"
#include "skin/widgets/controls/ICurveViewer.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
constexpr int kXYAntialiasNone = 1;

struct CPlotPoint
{
    double x = 0.0;
    double y = 0.0;

    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
};
} // namespace

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer)
    : m_xViewer(xViewer), m_yViewer(yViewer),
      m_extraPixelsCommand(this, &CXYCurvesGraphics::NotifyExtraPixels),
      m_redrawCommand(this, &CXYCurvesGraphics::Redraw)
{
    m_xViewer.GetZoomChangedEvent().Connect(&m_extraPixelsCommand);
    m_yViewer.GetZoomChangedEvent().Connect(&m_extraPixelsCommand);
    GetSizeChangedEvent().Connect(&m_extraPixelsCommand);
    m_xViewer.GetChangedEvent().Connect(&m_redrawCommand);
    m_yViewer.GetChangedEvent().Connect(&m_redrawCommand);
}

CXYCurvesGraphics::~CXYCurvesGraphics()
{
    m_xViewer.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    m_yViewer.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    // The size event belongs to the base, which outlives the command members, so the command must
    // be taken off here.
    GetSizeChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    m_xViewer.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
    m_yViewer.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
}

template <class T> void CXYCurvesGraphics::Store(T& field, const T& value)
{
    if (!(field == value))
    {
        field = value;
        Invalidate();
    }
}

bool CXYCurvesGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CXYCurvesGraphics::SetColor(const Core::CColor& color)
{
    Store(m_color, color);
}

void CXYCurvesGraphics::SetPenStyle(int style)
{
    Store(m_penStyle, style);
}

void CXYCurvesGraphics::SetGraphStyle(int style)
{
    Store(m_graphStyle, static_cast<EGraphStyle>(style));
}

void CXYCurvesGraphics::SetAntiAlias(bool antiAlias)
{
    Store(m_antiAlias, antiAlias);
}

void CXYCurvesGraphics::SetAntiAliasMode(int mode)
{
    Store(m_antiAliasMode, mode);
}

void CXYCurvesGraphics::SetLineWidth(double width)
{
    Store(m_lineWidth, width);
}

void CXYCurvesGraphics::SetPositionsCount(int count)
{
    Store(m_positionsCount, count);
}

double CXYCurvesGraphics::GetXExtraPixels() const
{
    // The X curve's values run along the width, hence its Y config here: zoom 1.5 on a width of
    // 200 overflows by 100 pixels, zoom 1 by 0.
    return (m_xViewer.GetYConfig().GetZoom() - 1.0) * GetSize().width;
}

double CXYCurvesGraphics::GetYExtraPixels() const
{
    return (m_yViewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const int count = std::min(m_positionsCount, kMaxPoints);
    // One point gives no step: count - 1 would be a zero divisor below. Leaving before SaveState
    // keeps save and restore paired.
    if (count <= 1)
    {
        return;
    }
    surface.SaveState();
    Graphics::SetSourceColorWithOpacity(surface, m_color, m_opacity);
    surface.GetSettings().SetLineWidth(m_lineWidth);
    surface.GetSettings().SetAntialias(m_antiAlias ? m_antiAliasMode : kXYAntialiasNone);
    const Core::C2DSize size = GetSize();
    const double right = size.width - 1.0;
    const double bottom = size.height - 1.0;
    // Both ends are sampled: 5 points give steps of 0.25, from 0 to 1.
    const double dt = 1.0 / (count - 1);
    // Coordinates are rounded to single precision.
    const auto pointAt = [&](double t)
    {
        const auto x = static_cast<float>(m_xViewer.GetPositionAt(t, false) * right);
        // Flipped because pixel rows grow downwards: with a height of 101, a position of 0.25
        // lands on 75.
        const auto y = static_cast<float>(bottom - m_yViewer.GetPositionAt(t, false) * bottom);
        return CPlotPoint{x, y};
    };
    Graphics::IDrawPath& path = surface.GetPath();
    double t = 0.0;
    if (m_graphStyle == kCurve)
    {
        CPlotPoint previous = pointAt(t);
        for (int i = 1; i < count; ++i)
        {
            t += dt;
            const CPlotPoint point = pointAt(t);
            // A segment needs both ends, so a point that is not finite leaves a gap on both sides
            // of it: of points 0 to 4 with 2 missing, only 0-1 and 3-4 are drawn.
            if (previous.IsFinite() && point.IsFinite())
            {
                path.Clear();
                path.MoveTo(previous.x, previous.y);
                path.LineTo(point.x, point.y);
                surface.StrokePath();
            }
            previous = point;
        }
    }
    else
    {
        const double half = m_lineWidth / 2.0;
        // The dots share one path that is filled once, so overlapping dots do not blend over each
        // other when the colour is translucent.
        path.Clear();
        for (int i = 0; i < count; ++i, t += dt)
        {
            const CPlotPoint point = pointAt(t);
            if (point.IsFinite())
            {
                // Centred on the point: a width of 3 at x = 10 covers 8.5 to 11.5.
                path.Rectangle(point.x - half, point.y - half, m_lineWidth, m_lineWidth);
            }
        }
        surface.FillPath();
    }
    surface.RestoreState();
}
} // namespace Orvik::DataModel::GUIWidgets

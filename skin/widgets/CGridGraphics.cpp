/*
 * Draws the lines of two axes whose spacing comes from viewer configurations owned elsewhere. A
 * change in either configuration, or in a style set here, invalidates the drawing; a change of
 * zoom or of the drawer's size is announced through the extra pixels event instead. Draw asks each
 * axis for its visible positions, lets CGridAxisLines pick the lines and strokes them through two
 * small callbacks, one for columns and one for rows.
 */
#include "skin/widgets/CGridGraphics.h"

#include "graphics/DrawColor.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSettings.h"
#include "graphics/IDrawSurface.h"
#include "skin/widgets/GridAxisLines.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

namespace Orvik::DataModel::GUIWidgets
{
CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xAxis, Controls::IParamViewerConfig& yAxis)
    : m_xAxis(xAxis), m_yAxis(yAxis), m_extraPixelsCommand(this, &CGridGraphics::NotifyExtraPixels),
      m_redrawCommand(this, &CGridGraphics::Redraw)
{
    m_xAxis.GetChangedEvent().Connect(&m_redrawCommand);
    m_yAxis.GetChangedEvent().Connect(&m_redrawCommand);
    m_xAxis.GetZoomChangedEvent().Connect(&m_extraPixelsCommand);
    m_yAxis.GetZoomChangedEvent().Connect(&m_extraPixelsCommand);
    GetSizeChangedEvent().Connect(&m_extraPixelsCommand);
}

CGridGraphics::~CGridGraphics()
{
    // The axes outlive the drawer, so commands left connected would be called on a destroyed
    // object.
    m_xAxis.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
    m_yAxis.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
    m_xAxis.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    m_yAxis.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    GetSizeChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
}

// Invalidates only on a real change, so setting the same value again costs no redraw.
template <class T> void CGridGraphics::Store(T& field, const T& value)
{
    if (!(field == value))
    {
        field = value;
        Invalidate();
    }
}

bool CGridGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CGridGraphics::SetShowX(bool show)
{
    Store(m_showX, show);
}

void CGridGraphics::SetShowY(bool show)
{
    Store(m_showY, show);
}

void CGridGraphics::SetColor(const Core::CColor& color)
{
    Store(m_main.color, color);
}

void CGridGraphics::SetPenStyle(int style)
{
    Store(m_main.penStyle, style);
}

void CGridGraphics::SetLineWidth(double width)
{
    Store(m_main.lineWidth, width);
}

void CGridGraphics::SetOriginColor(const Core::CColor& color)
{
    Store(m_origin.color, color);
}

void CGridGraphics::SetOriginPenStyle(int style)
{
    Store(m_origin.penStyle, style);
}

void CGridGraphics::SetOriginLineWidth(double width)
{
    Store(m_origin.lineWidth, width);
}

void CGridGraphics::SetSubdivColor(const Core::CColor& color)
{
    Store(m_subdivision.color, color);
}

void CGridGraphics::SetSubdivPenStyle(int style)
{
    Store(m_subdivision.penStyle, style);
}

void CGridGraphics::SetSubdivLineWidth(double width)
{
    Store(m_subdivision.lineWidth, width);
}

void CGridGraphics::SetXSubdivCount(int count)
{
    Store(m_xSubdivisions, count);
}

void CGridGraphics::SetYSubdivCount(int count)
{
    Store(m_ySubdivisions, count);
}

// Zoom 3 on a drawer 200 pixels wide gives 400 pixels of overflow; zoom 1 gives none.
double CGridGraphics::GetXExtraPixels() const
{
    return (m_xAxis.GetZoom() - 1.0) * GetSize().width;
}

double CGridGraphics::GetYExtraPixels() const
{
    return (m_yAxis.GetZoom() - 1.0) * GetSize().height;
}

void CGridGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    // Leaves before SaveState, so there is nothing to restore.
    if (size.width < 1 || size.height < 1)
    {
        return;
    }
    surface.SaveState();
    surface.GetSettings().SetLineWidth(1.0);
    // Indexed by EGridLine, so this order must follow the values of that enumeration.
    const CLineStyle* styles[] = {&m_main, &m_origin, &m_subdivision};
    const auto apply = [&](EGridLine kind)
    {
        const CLineStyle& style = *styles[kind];
        Graphics::SetSourceColorWithOpacity(surface, style.color, m_opacity);
        surface.GetSettings().SetLineWidth(style.lineWidth);
    };
    const auto column = [&](EGridLine kind, int x)
    {
        apply(kind);
        Graphics::StrokePixelLine(surface, {x, 0}, {x, size.height});
    };
    // Index 0 of the Y axis is the bottom row.
    const auto row = [&](EGridLine kind, int index)
    {
        apply(kind);
        // With a height of 100, index 0 lands on y 99 and index 99 on y 0.
        const int y = size.height - 1 - index;
        Graphics::StrokePixelLine(surface, {0, y}, {size.width, y});
    };

    const double n = m_xAxis.GetVisiblePositionsCount();
    // A count of -1 marks a continuous axis, whose number of positions is derived from its length
    // in pixels instead.
    const double xCount = n == -1.0 ? ContinuousPositionsCount(size.width - 1.0) : n;
    // Built outside the condition because the origin line at the end of Draw needs it too.
    const CGridAxisLines xLines(xCount, size.width, m_xAxis.GetDefaultPosition(false), m_xSubdivisions);
    // A single position has no steps to draw, yet the x origin line below still appears for it.
    if (xCount > 1.0 && m_showX)
    {
        xLines.DrawSteps(column);
    }
    const double m = m_yAxis.GetVisiblePositionsCount();
    const double yCount = m == -1.0 ? ContinuousPositionsCount(size.height - 1.0) : m;
    if (yCount > 1.0 && m_showY)
    {
        const CGridAxisLines yLines(yCount, size.height, m_yAxis.GetDefaultPosition(false), m_ySubdivisions);
        yLines.DrawOrigin(row);
        yLines.DrawSteps(row);
    }
    // Drawn last, so the x origin line lies over the lines of both axes where they cross.
    if (xCount > 0.0 && m_showX)
    {
        xLines.DrawOrigin(column);
    }
    surface.RestoreState();
}
} // namespace Orvik::DataModel::GUIWidgets

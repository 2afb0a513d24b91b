/*
 * Draws a colour legend by sampling an axis into a bitmap one pixel thick and stretching that over
 * the drawer. Draw settles the number of samples, FillStrip converts each position to a value and
 * then to a gradient colour, and the scaled copy does the rest. Setters and axis changes only
 * invalidate, so the strip is recomputed at the next draw.
 */
#include "skin/widgets/CColorScaleGraphics.h"

#include "skin/widgets/ColorMapPixels.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "graphics/DrawSurfaceHelpers.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{
CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& axis)
    : m_redrawCommand(this, &CColorScaleGraphics::Redraw), m_orientation(0), m_axis(axis),
      m_strip(Core::C2DSize(0, 0), 32), m_opacity(1.0), m_count(0)
{
    m_axis.GetChangedEvent().AddListener(&m_redrawCommand);
}

CColorScaleGraphics::~CColorScaleGraphics()
{
    // The axis is not owned and may live on; it must not keep a command that points to this
    // object.
    m_axis.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
}

void CColorScaleGraphics::SetLowColor(const Core::CColor& color)
{
    m_gradient.SetLowColor(color);
    Invalidate();
}

void CColorScaleGraphics::SetHighColor(const Core::CColor& color)
{
    m_gradient.SetHighColor(color);
    Invalidate();
}

void CColorScaleGraphics::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    Invalidate();
}

bool CColorScaleGraphics::SetOpacity(double opacity)
{
    // Takes effect at the next FillStrip, where it becomes the alpha of the samples.
    m_opacity = opacity;
    return true;
}

void CColorScaleGraphics::FillStrip()
{
    // Draw has checked that the info exists and that m_count is at least 2, which the division for
    // step needs.
    const Objects::IConstParamInfo* const info = m_axis.GetParamInfo();
    const bool horizontal = m_orientation == 0;
    const Core::C2DSize strip = m_strip.GetSize();
    // The strip only grows along its length, so a smaller count reuses the bitmap. A change of
    // orientation finds a length of 1 and resizes.
    if ((horizontal ? strip.width : strip.height) < m_count)
        m_strip.Resize(horizontal ? Core::C2DSize(m_count, 1) : Core::C2DSize(1, m_count));
    // One dimension is 1, so the pixels follow each other in memory and one index serves both
    // orientations.
    auto* const words = static_cast<std::uint32_t*>(m_strip.GetBits());
    if (words == nullptr)
        return;
    const std::uint32_t alpha = AlphaOf(m_opacity);
    const double minimum = info->GetMin();
    const double maximum = info->GetMax();
    // The ends are included: 5 samples give a step of 0.25 and positions 0, 0.25, 0.5, 0.75 and 1.
    const double step = 1.0 / (m_count - 1);
    // A vertical strip starts at its top row, position 1.
    double position = horizontal ? 0.0 : 1.0;
    for (int i = 0; i < m_count; ++i)
    {
        const double value = m_axis.PositionToValue(position);
        // An empty value range would divide by zero, so the plain distance from the minimum is
        // used.
        const double x = maximum == minimum ? value - minimum : (value - minimum) / (maximum - minimum);
        words[i] = PremultipliedPixel(m_gradient, x, alpha);
        position += horizontal ? step : -step;
    }
    // The filter reads one sample beyond the last at the far edge.
    if ((horizontal ? m_strip.GetSize().width : m_strip.GetSize().height) > m_count)
        words[m_count] = words[m_count - 1];
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (m_axis.GetParamInfo() == nullptr)
        return;
    const Core::C2DSize size = GetSize();
    const double visible = m_axis.GetVisiblePositionsCount();
    // A count of -1 means no fixed positions, so there is one sample per pixel along the strip.
    // Other counts are rounded, 12.6 to 13, and kept wide until BoundedSamples limits them.
    const long long count = visible != -1.0 ? static_cast<long long>(std::trunc(visible + 0.5))
                                            : (m_orientation == 0 ? size.width : size.height);
    m_count = BoundedSamples(count);
    if (m_count > 1)
        FillStrip();
    if (m_count < 1)
        return;
    const Core::C2DRectangle source =
        m_orientation == 0 ? Core::C2DRectangle(0, 0, m_count, 1) : Core::C2DRectangle(0, 0, 1, m_count);
    // Opacity is already in the pixels, so the copy itself uses 1.0.
    Graphics::DrawImageRegionScaled(surface, m_strip, source, Core::C2DRectangle(Core::C2DPoint(), size),
                                    CAIRO_FILTER_BILINEAR, 1.0, true);
}
} // namespace Orvik::DataModel::GUIWidgets

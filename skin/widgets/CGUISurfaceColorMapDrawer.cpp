/*
 * Paints a surface as colours. Draw picks a sample count for each axis, enlarges the image buffer
 * if needed, has Sample fill it and scales the filled part to the widget's size. Changes of the
 * viewer lead to Redraw, while changes of size or zoom lead to NotifyExtraPixels. The buffer is
 * kept between draws, so it can be larger than the current grid.
 */
#include "skin/widgets/CGUISurfaceColorMapDrawer.h"

#include "skin/widgets/ColorMapPixels.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSettings.h"
#include "graphics/IDrawSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
// Samples along an axis: the visible positions when the axis has them,
// else the pixels times the rate.
int SampleCount(const Controls::IParamViewerConfig& axis, int pixels, float rate)
{
    // A count of -1 means the axis has none of its own. Other counts are rounded to the nearest
    // whole number, so 4.6 gives 5, and capped because casting a double too large for long long is
    // undefined.
    const double visible = axis.GetVisiblePositionsCount();
    if (visible != -1.0)
        return BoundedSamples(static_cast<long long>(std::trunc(std::min(visible + 0.5, 1e18))));
    // 200 pixels at a rate of 0.5 ask for 100 samples; an infinite or NaN product counts as 0.
    const float samples = static_cast<float>(pixels) * rate;
    return BoundedSamples(std::isfinite(samples) ? static_cast<long long>(std::min(samples, 1e18f)) : 0);
}
} // namespace

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer)
    : m_viewer(viewer), m_low(0, 0, 0), m_high(255, 255, 255), m_sampleRate(1.0f), m_antiAlias(false),
      m_image(Core::C2DSize(0, 0), 32),
      m_extraPixelsCommand(this, &CGUISurfaceColorMapDrawer::NotifyExtraPixels),
      m_redrawCommand(this, &CGUISurfaceColorMapDrawer::Redraw), m_orientation(0), m_opacity(1.0)
{
    GetSizeChangedEvent().AddListener(&m_extraPixelsCommand);
    m_viewer.GetZoomChangedEvent().AddListener(&m_extraPixelsCommand);
    m_viewer.GetChangedEvent().AddListener(&m_redrawCommand);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer()
{
    // The viewer is held by reference and can outlive the drawer, so its events must not keep
    // pointers to these commands.
    m_viewer.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
    m_viewer.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    GetSizeChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Core::CColor& color)
{
    if (color == m_low)
        return;
    m_low = color;
    // Sample colours the pixels through m_gradient, so the gradient has to follow m_low.
    m_gradient.SetLowColor(color);
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Core::CColor& color)
{
    if (color == m_high)
        return;
    m_high = color;
    m_gradient.SetHighColor(color);
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_antiAlias)
        return;
    m_antiAlias = antiAlias;
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float rate)
{
    if (rate == m_sampleRate)
        return;
    m_sampleRate = rate;
    m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    Invalidate();
}

double CGUISurfaceColorMapDrawer::GetXExtraPixels() const
{
    // The pixels by which the zoomed axis exceeds the widget: zoom 1.5 at a width of 200 gives
    // 100, zoom 1 gives 0 and a smaller zoom a negative number.
    return (m_viewer.GetXConfig().GetZoom() - 1.0) * GetSize().width;
}

double CGUISurfaceColorMapDrawer::GetYExtraPixels() const
{
    return (m_viewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

bool CGUISurfaceColorMapDrawer::SetOpacity(double opacity)
{
    // Takes effect at the next Sample, which works it into the alpha of the pixels.
    m_opacity = opacity;
    return true;
}

void CGUISurfaceColorMapDrawer::Sample(int columns, int rows)
{
    auto* const words = static_cast<std::uint32_t*>(m_image.GetBits());
    if (words == nullptr)
        return;
    // Rows lie a whole buffer width apart, not columns apart, since an earlier draw may have left
    // the buffer wider than this grid.
    const int stride = m_image.GetSize().width;
    const std::uint32_t alpha = AlphaOf(m_opacity);
    // Samples stand on both ends of the axis, so 5 columns give steps of 0.25. Draw calls this
    // only with counts above 1, which keeps both divisors from being 0.
    const double columnStep = 1.0 / (columns - 1);
    const double rowStep = 1.0 / (rows - 1);
    double u = 0.0;
    for (int i = 0; i < columns; ++i, u += columnStep)
    {
        // The bottom row is v = 0.
        double v = 0.0;
        for (int row = rows - 1; row >= 0; --row, v += rowStep)
        {
            // In orientation 1 the image's columns run along the surface's second coordinate; Draw
            // swaps the two counts to match.
            const double z =
                m_orientation == 1 ? m_viewer.GetPositionAt(v, u, true) : m_viewer.GetPositionAt(u, v, true);
            words[static_cast<std::size_t>(row) * stride + i] = PremultipliedPixel(m_gradient, z, alpha);
        }
    }
    // The filter reads one sample beyond the last column and row at the far
    // edges: repeat them there when the buffer is larger than the grid.
    const Core::C2DSize buffer = m_image.GetSize();
    if (buffer.width > columns)
        for (int row = 0; row < rows; ++row)
            words[static_cast<std::size_t>(row) * stride + columns] =
                words[static_cast<std::size_t>(row) * stride + columns - 1];
    // Comes after the column copy and runs one past the columns, so that the corner is filled too;
    // the minimum keeps it inside a buffer exactly as wide as the grid.
    if (buffer.height > rows)
        for (int i = 0; i < std::min(columns + 1, buffer.width); ++i)
            words[static_cast<std::size_t>(rows) * stride + i] =
                words[static_cast<std::size_t>(rows - 1) * stride + i];
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    int columns = SampleCount(m_viewer.GetXConfig(), size.width, m_sampleRate);
    int rows = SampleCount(m_viewer.GetYConfig(), size.height, m_sampleRate);
    if (m_orientation == 1)
        std::swap(columns, rows);
    m_samples = Core::C2DSize(columns, rows);
    const Core::C2DSize buffer = m_image.GetSize();
    // Each side grows on its own and does not shrink: a 100 by 50 buffer that needs 80 by 60
    // becomes 100 by 60.
    if (buffer.width < columns || buffer.height < rows)
        m_image.Resize(Core::C2DSize(std::max(buffer.width, columns), std::max(buffer.height, rows)));
    if (columns > 1 && rows > 1)
        Sample(columns, rows);
    if (columns < 1 || rows < 1)
        return;
    surface.GetSettings().SetAntialias(CAIRO_ANTIALIAS_FAST);
    Graphics::DrawImageRegionScaled(surface, m_image, Core::C2DRectangle(0, 0, columns, rows),
                                    Core::C2DRectangle(Core::C2DPoint(), size), CAIRO_FILTER_BILINEAR, 1.0,
                                    true);
}
} // namespace Orvik::DataModel::GUIWidgets

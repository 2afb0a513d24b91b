/*
 * Plots a curve as a line, bars or a filled area, across or down the drawer. Draw asks Sample how
 * many points to take and how far apart, sets up a coordinate system whose values grow from the
 * base edge, and hands both to the plotting routines, which read the curve through
 * CViewerValueSource. The same viewer positions decide in IsOpaque whether a point hits the curve.
 * Setters invalidate only on a real change, and viewer changes arrive through commands connected
 * in the constructor.
 */
#include "skin/widgets/CCurveGraphics.h"

#include "graphics/DrawColor.h"
#include "graphics/IDrawSettings.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"
#include "gui/plotting/CurvePlotting.h"
#include "gui/plotting/ICurveValueSource.h"
#include "skin/widgets/controls/ICurveViewer.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
constexpr int kAntialiasNone = 1;

// The curve binding as the plotting routines read it.
class CViewerValueSource : public GUI::ICurveValueSource
{
public:
    explicit CViewerValueSource(const Controls::ICurveViewer& viewer) : m_viewer(viewer) {}
    double GetValuePosition(double x, bool clamp) override { return m_viewer.GetPositionAt(x, clamp); }
    double GetDefaultPosition(bool clamp) override { return m_viewer.GetYConfig().GetDefaultPosition(clamp); }

private:
    // Borrowed: the adapter lives on the stack of one Draw call.
    const Controls::ICurveViewer& m_viewer;
};

// Samples along the abscissa: count of them, step pixels apart.
struct CSampling
{
    // A count of 0 or 1 tells Draw to paint nothing.
    int count = 0;
    double step = 0.0;
};

// The visible positions of the X axis, truncated; more than an int holds
// counts as the most it holds.
int VisiblePositions(const Controls::IParamViewerConfig& axis)
{
    const double count = axis.GetVisiblePositionsCount();
    // Casting a NaN or a value beyond int is undefined, so both are caught first. Zero makes
    // Sample return no samples, while -1 passes through with its special meaning.
    if (std::isnan(count))
    {
        return 0;
    }
    if (count >= std::numeric_limits<int>::max())
    {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(count);
}

CSampling Sample(const Controls::ICurveViewer& viewer, int width, int height, float sampleRate)
{
    const bool vertical = viewer.IsVertical();
    const int extent = vertical ? height : width;
    CSampling sampling;
    const int n = VisiblePositions(viewer.GetXConfig());
    // No fixed positions: the sample rate decides the density. An extent of 200 at rate 0.5 gives
    // 100 samples 2 pixels apart.
    if (n == -1)
    {
        // Written as a negated comparison so that a NaN rate is refused as well as zero and
        // negative ones.
        if (!(sampleRate > 0.0f))
        {
            return sampling;
        }
        const float rate = std::min(sampleRate, static_cast<float>(CCurveGraphics::kMaxSamplesPerPixel));
        sampling.count = static_cast<int>(static_cast<float>(extent) * rate + 0.5f);
        sampling.step = 1.0 / rate;
        return sampling;
    }
    if (n < 2)
    {
        return sampling;
    }
    // n positions have n - 1 gaps, and the first and last fall on the edge pixels: width 101 with
    // 11 positions gives a step of 10.
    const double horizontalStep = (width - 1.0) / (n - 1.0);
    const double verticalStep = (height - 1.0) / (n - 1.0);
    // A drawer one pixel wide or high has a step of 0 and gets no samples, whichever way the curve
    // runs.
    if (!(horizontalStep > 0.0) || !(verticalStep > 0.0))
    {
        return sampling;
    }
    sampling.step = vertical ? verticalStep : horizontalStep;
    sampling.count = n;
    // Positions denser than the bound: every k-th, k the smallest whole
    // number that keeps them apart enough.
    if (sampling.step * CCurveGraphics::kMaxSamplesPerPixel < 1.0)
    {
        // If the bound were 4, 1001 positions over 101 pixels would have step 0.1 and k =
        // ceil(2.5) = 3. That leaves 334 samples 0.3 apart, the last at 99.9, still inside the
        // drawer.
        const double k = std::ceil(1.0 / (sampling.step * CCurveGraphics::kMaxSamplesPerPixel));
        sampling.count = static_cast<int>((n - 1) / k) + 1;
        sampling.step *= k;
    }
    return sampling;
}

// A position that is not finite lands outside the drawer.
double Finite(double position)
{
    return GUI::ReplaceNonFiniteValue(position);
}
} // namespace

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer)
    : m_viewer(viewer), m_redrawCommand(this, &CCurveGraphics::Redraw),
      m_extraPixelsCommand(this, &CCurveGraphics::NotifyExtraPixels)
{
    m_viewer.GetChangedEvent().Connect(&m_redrawCommand);
    // The extra pixels depend on both zoom and size, so both events lead to the same notification.
    m_viewer.GetZoomChangedEvent().Connect(&m_extraPixelsCommand);
    GetSizeChangedEvent().Connect(&m_extraPixelsCommand);
}

CCurveGraphics::~CCurveGraphics()
{
    // The viewer is held by reference and may outlive this object, so its events must let go of
    // the commands.
    m_viewer.GetChangedEvent().RemoveAllOf(&m_redrawCommand);
    m_viewer.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    GetSizeChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
}

template <class T> void CCurveGraphics::Store(T& field, const T& value)
{
    // Needs only operator== of the type. A NaN never equals itself and so counts as a change each
    // time.
    if (!(field == value))
    {
        field = value;
        Invalidate();
    }
}

bool CCurveGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CCurveGraphics::SetColor(const Core::CColor& color)
{
    Store(m_color, color);
}

void CCurveGraphics::SetPenStyle(int style)
{
    Store(m_penStyle, style);
}

void CCurveGraphics::SetGraphStyle(int style)
{
    Store(m_graphStyle, style);
}

void CCurveGraphics::SetAntiAlias(bool antiAlias)
{
    Store(m_antiAlias, antiAlias);
}

void CCurveGraphics::SetAntiAliasMode(int mode)
{
    Store(m_antiAliasMode, mode);
}

void CCurveGraphics::SetSampleRate(float rate)
{
    Store(m_sampleRate, rate);
}

void CCurveGraphics::SetLineWidth(double width)
{
    Store(m_lineWidth, width);
}

double CCurveGraphics::GetXExtraPixels() const
{
    // The part of the zoomed curve that does not fit the drawer: zoom 2.5 at width 200 gives 300
    // pixels, zoom 1 gives none.
    return (m_viewer.GetXConfig().GetZoom() - 1.0) * GetSize().width;
}

double CCurveGraphics::GetYExtraPixels() const
{
    return (m_viewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    if (size.width < 1 || size.height < 1)
    {
        return;
    }
    const CSampling sampling = Sample(m_viewer, size.width, size.height, m_sampleRate);
    // The early returns come before SaveState, so each save below meets its RestoreState.
    if (sampling.count <= 1 || !(sampling.step > 0.0))
    {
        return;
    }
    surface.SaveState();
    Graphics::SetSourceColorWithOpacity(surface, m_color, m_opacity);
    surface.GetSettings().SetLineWidth(m_lineWidth);
    surface.GetSettings().SetAntialias(m_antiAlias ? m_antiAliasMode : kAntialiasNone);
    const bool vertical = m_viewer.IsVertical();
    Graphics::IDrawTransform& transform = surface.GetTransform();
    if (vertical)
    {
        // Together with the flip below, the quarter turn exchanges the axes, so the vertical
        // routines can plot along the height.
        transform.Rotate(90.0);
    }
    else
    {
        // Moves the origin to the bottom edge; after the flip, values grow upwards.
        transform.Translate(0.0, size.height);
    }
    transform.Scale(1.0, -1.0);
    // Half a pixel puts whole coordinates on pixel centres. At height 100 in the horizontal case,
    // y = 0 lands on 99.5 and y = 99 on 0.5.
    transform.Translate(0.5, 0.5);

    CViewerValueSource source(m_viewer);
    // The plot keeps a pointer to source, which therefore has to stay alive until the plotting
    // call returns.
    const GUI::CCurvePlot plot{size.width, size.height, &source, false};
    switch (m_graphStyle)
    {
    case kLine:
        (vertical ? GUI::PlotLineVertical : GUI::PlotLine)(plot, surface, sampling.count, sampling.step);
        break;
    case kBars:
        (vertical ? GUI::PlotBarsVertical : GUI::PlotBars)(plot, surface, sampling.count, sampling.step);
        break;
    case kFilled:
        (vertical ? GUI::PlotFilledVertical : GUI::PlotFilled)(plot, surface, sampling.count, sampling.step);
        break;
    // An unknown style draws nothing but still reaches RestoreState.
    default:
        break;
    }
    surface.RestoreState();
}

bool CCurveGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    const Core::C2DSize size = GetSize();
    const double last = size.height - 1.0;
    const double a = Finite(m_viewer.GetPositionAt(point.x / (size.width - 1.0), false));
    // Rows count from the top while positions count from the bottom, hence 1 - a. Height 101 and
    // position 0.25 give row 75.
    const double row = std::trunc(last * (1.0 - a) + 0.5);
    if (m_graphStyle == kLine)
    {
        // A thin line would be hard to hit, so a band of four rows counts: for row 75, 73 up to
        // but not including 77.
        return row - 2.0 <= point.y && point.y < row + 2.0;
    }
    const double b = Finite(m_viewer.GetYConfig().GetDefaultPosition(false));
    const double baseRow = std::trunc(last * (1.0 - b) + 0.5);
    // Bars and filled areas are hit between the curve and the default position. With the base at
    // row 100 and the curve at row 75, row 80 hits and row 60 does not; below the base the test is
    // mirrored.
    return point.y < baseRow ? point.y >= row : point.y <= row;
}
} // namespace Orvik::DataModel::GUIWidgets

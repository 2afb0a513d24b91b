/*
 * Keeps a curve's past as pixels in a ring of columns and paints it unrolled, oldest to newest.
 * OnTimer drives it: CheckSize fits the image and the samples to the drawer, then Update works out
 * from the watch how many columns are due, samples the curve and has WriteColumn colour them. Draw
 * samples nothing and paints what is there. The methods share m_write, the newest column,
 * m_consumed, the time already turned into columns, and m_slot, which of each sample's two values
 * is current; Reset restarts them together.
 */
#include "skin/widgets/CGUICurveOverTimeColorMapDrawer.h"

#include "skin/widgets/ColorMapPixels.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{
System::CPreciseCPUWatch MakeWatch(const System::IPreciseClock* clock)
{
    return clock != nullptr ? System::CPreciseCPUWatch(*clock) : System::CPreciseCPUWatch();
}

int Truncated(double value)
{
    // Clamping comes before the cast because converting a double that does not fit the integer
    // type is undefined; NaN and infinities become 0.
    return BoundedSamples(std::isfinite(value) ? static_cast<long long>(std::clamp(value, -1.0, 1e9)) : 0);
}
} // namespace

CGUICurveOverTimeColorMapDrawer::CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer,
                                                                 const System::IPreciseClock* clock)
    : m_viewer(viewer), m_low(0, 0, 0), m_high(255, 255, 255), m_sampleRate(1.0f), m_antiAlias(false),
      m_opacity(1.0), m_extraPixelsCommand(this, &CGUICurveOverTimeColorMapDrawer::NotifyExtraPixels),
      m_orientation(0), m_duration(5000), m_running(true), m_watch(MakeWatch(clock)), m_consumed(0.0),
      m_write(-1), m_image(std::make_unique<Graphics::CDIBBitmap>(Core::C2DSize(0, 0), 32)), m_slot(0),
      m_lastTickColumns(0)
{
    // The extra pixels depend on both the size and the zoom, so either change is passed on.
    GetSizeChangedEvent().AddListener(&m_extraPixelsCommand);
    m_viewer.GetZoomChangedEvent().AddListener(&m_extraPixelsCommand);
    Reset();
}

CGUICurveOverTimeColorMapDrawer::~CGUICurveOverTimeColorMapDrawer()
{
    m_viewer.GetZoomChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
    GetSizeChangedEvent().RemoveAllOf(&m_extraPixelsCommand);
}

void CGUICurveOverTimeColorMapDrawer::SetLowColor(const Core::CColor& color)
{
    if (color == m_low)
        return;
    m_low = color;
    m_gradient.SetLowColor(color);
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetHighColor(const Core::CColor& color)
{
    if (color == m_high)
        return;
    m_high = color;
    m_gradient.SetHighColor(color);
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_antiAlias)
        return;
    m_antiAlias = antiAlias;
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetSampleRate(float rate)
{
    if (rate == m_sampleRate)
        return;
    m_sampleRate = rate;
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    Reset();
    Invalidate();
}

void CGUICurveOverTimeColorMapDrawer::SetDuration(int milliseconds)
{
    if (milliseconds == m_duration)
        return;
    m_duration = milliseconds;
    Reset();
    Invalidate();
}

void CGUICurveOverTimeColorMapDrawer::SetPaused(bool paused)
{
    // m_running is the opposite of paused, so unequal values mean the requested state is already
    // set.
    if (paused != m_running)
        return;
    m_running = !paused;
    // Pausing does not stop the watch; without this reset the whole pause would count as elapsed
    // time on the next tick.
    if (m_running)
        Reset();
}

void CGUICurveOverTimeColorMapDrawer::Reset()
{
    m_watch.Reset();
    m_watch.Start();
    if (void* const bits = m_image->GetBits())
    {
        const Core::C2DSize size = m_image->GetSize();
        std::memset(bits, 0, static_cast<std::size_t>(size.width) * size.height * 4);
    }
    std::fill(m_samples.begin(), m_samples.end(), std::array<double, 2>{0.0, 0.0});
    m_slot = 0;
    m_consumed = 0.0;
    // -1 marks an empty map: Draw paints nothing until Update has set a column.
    m_write = -1;
}

double CGUICurveOverTimeColorMapDrawer::GetXExtraPixels() const
{
    // A zoom of 1 gives 0; a zoom of 3 on a width of 200 gives 400.
    return (m_viewer.GetXConfig().GetZoom() - 1.0) * GetSize().width;
}

double CGUICurveOverTimeColorMapDrawer::GetYExtraPixels() const
{
    return (m_viewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

bool CGUICurveOverTimeColorMapDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CGUICurveOverTimeColorMapDrawer::ResizeSamples(int count)
{
    const std::size_t old = m_samples.size();
    // With no old values to stretch, the samples start at zero and the history restarts.
    if (old == 0)
    {
        m_samples.assign(static_cast<std::size_t>(count), {0.0, 0.0});
        Reset();
        return;
    }
    std::vector<std::array<double, 2>> resized(static_cast<std::size_t>(count));
    for (std::size_t j = 0; j < resized.size(); ++j)
    {
        // Maps each new index back onto the old ones: from 4 samples to 8, index 3 falls at 1.5,
        // halfway between old samples 1 and 2. Index 7 falls at 3.5, where the upper neighbour is
        // clamped to sample 3.
        const double p = static_cast<double>(j) * old / count;
        const std::size_t i = static_cast<std::size_t>(p);
        const double a = m_samples[std::min(i, old - 1)][m_slot];
        const double b = m_samples[std::min(i + 1, old - 1)][m_slot];
        // Both slots: the next update that interpolates skipped columns reads
        // the previous one.
        const double value = a + (b - a) * (p - static_cast<double>(i));
        resized[j] = {value, value};
    }
    m_samples = std::move(resized);
}

void CGUICurveOverTimeColorMapDrawer::CheckSize()
{
    const Core::C2DSize size = GetSize();
    // The sample rate scales pixels to samples: a width of 300 at rate 0.5 gives 150.
    Core::C2DSize used(Truncated(static_cast<float>(size.width) * m_sampleRate),
                       Truncated(static_cast<float>(size.height) * m_sampleRate));
    Core::C2DSize image = used;
    const Controls::IParamViewerConfig& axis = m_viewer.GetXConfig();
    const double visible = axis.GetVisiblePositionsCount();
    // Unless the count is -1, the sample axis follows the axis positions instead of pixels: m_used
    // gets the visible ones, the image all the zoomed ones.
    if (visible != -1.0)
    {
        (m_orientation == 1 ? used.width : used.height) = Truncated(visible + 0.5);
        (m_orientation == 1 ? image.width : image.height) = Truncated(axis.GetZoomedPositionsCount() + 0.5);
    }
    // A new size stretches the old picture into a fresh image rather than losing it. m_write
    // scales along: column 50 of 100 becomes column 100 of 200.
    if (image != m_image->GetSize())
    {
        auto fresh = std::make_unique<Graphics::CDIBBitmap>(image, 32);
        const Core::C2DSize old = m_image->GetSize();
        if (fresh->GetBits() != nullptr && old.width > 0 && old.height > 0)
        {
            const std::unique_ptr<Graphics::IDrawSurface> surface(fresh->CreateDrawSurface());
            if (surface != nullptr)
                Graphics::DrawImageRegionScaled(*surface, *m_image, Core::C2DRectangle(Core::C2DPoint(), old),
                                                Core::C2DRectangle(Core::C2DPoint(), image),
                                                CAIRO_FILTER_BILINEAR, 1.0, true);
        }
        // The newest column keeps its place relative to the time axis.
        if (TimeExtent(old) > 0 && m_write >= 0)
            m_write = static_cast<int>(static_cast<long long>(m_write) * TimeExtent(image) / TimeExtent(old));
        m_image = std::move(fresh);
        // Has to follow the image swap and the change of m_write, because the first fill calls
        // Reset, which clears the current image and sets m_write to -1.
        ResizeSamples(SampleExtent(image));
    }
    m_used = used;
}

void CGUICurveOverTimeColorMapDrawer::WriteColumn(long long time, int samples, double u)
{
    auto* const words = static_cast<std::uint32_t*>(m_image->GetBits());
    if (words == nullptr)
        return;
    const Core::C2DSize size = m_image->GetSize();
    const int columns = TimeExtent(m_used);
    // Time indices may run past the last column and wrap round. The column count must not be 0,
    // which OnTimer ensures before it calls Update.
    const int t = static_cast<int>(time % columns);
    const int rows = std::min(samples, SampleExtent(size));
    for (int i = 0; i < rows; ++i)
    {
        const std::array<double, 2>& sample = m_samples[static_cast<std::size_t>(i)];
        // m_slot holds the current value and the other slot the previous one; u = 1 gives the
        // current value.
        const double previous = sample[1 - m_slot];
        const double value = previous + (sample[m_slot] - previous) * u;
        Core::CColor color;
        m_gradient.GetColorBytes(value, color);
        const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(color.red) << 16 |
                                    static_cast<std::uint32_t>(color.green) << 8 | color.blue;
        // In orientation 0 the first sample goes to the bottom row: of 100 samples, sample 0 lands
        // in row 99. In orientation 1 it goes to the left.
        const std::size_t index = m_orientation == 1
                                      ? static_cast<std::size_t>(t) * size.width + i
                                      : static_cast<std::size_t>(samples - 1 - i) * size.width + t;
        words[index] = pixel;
    }
}

void CGUICurveOverTimeColorMapDrawer::Update()
{
    const int columns = TimeExtent(m_used);
    const int samples = std::min(SampleExtent(m_used), static_cast<int>(m_samples.size()));
    if (m_write < 0)
        m_write = 0;
    // In 64 bits: an hour's stall on a short duration is many columns.
    const double due = (m_watch.GetElapsedMilliseconds() - m_consumed) / m_duration * columns + 0.5;
    // The upper bound keeps the cast within 64 bits, and a negative amount, left when the last
    // tick rounded up, counts as no columns.
    const long long n = due <= 0.0 ? 0 : due >= 1e15 ? 1000000000000000LL : static_cast<long long>(due);
    const long long start = m_write;
    const long long end = start + n;
    // Only whole columns are consumed, so the remainder carries over and the scrolling does not
    // drift. With 200 columns over 5000 ms a column lasts 25 ms: 60 ms gives 2 columns, uses 50 ms
    // and leaves 10.
    m_consumed += static_cast<double>(n) * m_duration / columns;
    m_lastTickColumns = 0;
    // Leaves before the slots swap when no column is due, so the previous values stay available
    // for interpolation.
    if (end % columns == start)
        return;
    // The new values overwrite the older slot, which makes the last tick's values the previous
    // ones.
    m_slot = 1 - m_slot;
    // Spreads the samples over positions 0 to 1, both ends included: 5 samples are 0.25 apart.
    const double step = samples > 1 ? 1.0 / (samples - 1) : 0.0;
    double x = 0.0;
    for (int i = 0; i < samples; ++i, x += step)
        m_samples[static_cast<std::size_t>(i)][m_slot] = m_viewer.GetPositionAt(x, true);
    WriteColumn(end, samples, 1.0);
    // Skipped columns between the old and the new; only the last image width
    // of them stays visible.
    for (long long j = std::max(start + 1, end - columns + 1); j < end; ++j)
    {
        // From start 10 to end 14, columns 11, 12 and 13 get 0.25, 0.5 and 0.75 of the change.
        WriteColumn(j, samples, static_cast<double>(j - start) / static_cast<double>(end - start));
        ++m_lastTickColumns;
    }
    ++m_lastTickColumns;
    m_write = static_cast<int>(end % columns);
}

void CGUICurveOverTimeColorMapDrawer::OnTimer()
{
    m_lastTickColumns = 0;
    if (!m_running)
        return;
    CheckSize();
    // Update divides by the duration and by the column count, so neither may be 0; an extent of 1
    // is also skipped.
    if (m_used.width > 1 && m_used.height > 1 && m_duration > 0)
    {
        Update();
        Invalidate();
    }
}

void CGUICurveOverTimeColorMapDrawer::Draw(Graphics::IDrawSurface& surface)
{
    // The size may have changed since the last tick, and the source rectangles below rely on
    // m_used matching the image.
    CheckSize();
    if (m_write < 0 || (m_orientation != 0 && m_orientation != 1))
        return;
    const Core::C2DSize size = GetSize();
    const int columns = TimeExtent(m_used);
    const int samples = SampleExtent(m_used);
    if (columns < 1 || samples < 1)
        return;
    const int length = TimeExtent(size);
    // Counts the columns from 0 up to the newest one, capped at the columns in use.
    const int newest = std::min(m_write + 1, columns);
    // The length those columns take on screen: 40 of 100 columns on 300 pixels take 120.
    const int d = static_cast<int>(newest * (static_cast<double>(length) / columns) + 0.5);
    const bool horizontal = m_orientation == 0;
    const auto piece = [&](int from, int count, int at, int extent)
    {
        // One piece is empty when the newest column is the last of the ring.
        if (count <= 0 || extent <= 0)
            return;
        const Core::C2DRectangle source = horizontal ? Core::C2DRectangle(from, 0, count, samples)
                                                     : Core::C2DRectangle(0, from, samples, count);
        const Core::C2DRectangle destination = horizontal ? Core::C2DRectangle(at, 0, extent, size.height)
                                                          : Core::C2DRectangle(0, at, size.width, extent);
        Graphics::DrawImageRegionScaled(surface, *m_image, source, destination, CAIRO_FILTER_BILINEAR,
                                        m_opacity, true);
    };
    // The ring is unrolled in two pieces: columns up to the newest end at the trailing edge, and
    // the older ones after them in the ring fill the space before. In the example above they cover
    // pixels 180 to 300 and 0 to 180.
    piece(0, newest, length - d, d);
    piece(newest, columns - newest, 0, length - d);
}
} // namespace Orvik::DataModel::GUIWidgets

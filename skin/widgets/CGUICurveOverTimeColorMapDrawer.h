#pragma once

#include "skin/widgets/CHSVColorGradient.h"
#include "skin/widgets/controls/ICurveViewer.h"

#include "foundation/core/CColor.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CDIBBitmap.h"
#include "system/CPreciseCPUWatch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
// The history of a curve (through a viewer, not owned) as a scrolling
// colour map: at each tick the curve is sampled once along its x axis and
// the samples' colours become the newest column (row in orientation 1) of a
// ring buffer whose whole width spans the duration; columns the elapsed time
// skipped are interpolated, at most one image width per tick whatever the
// stall. The newest column is drawn at the trailing edge. Samples are at
// most kMaxColorMapSamples per axis.
class CGUICurveOverTimeColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    // The clock (not owned) times the scrolling; null: the monotonic clock.
    CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer, const System::IPreciseClock* clock);
    CGUICurveOverTimeColorMapDrawer(const CGUICurveOverTimeColorMapDrawer&) = delete;
    CGUICurveOverTimeColorMapDrawer& operator=(const CGUICurveOverTimeColorMapDrawer&) = delete;
    ~CGUICurveOverTimeColorMapDrawer() override;

    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    void SetAntiAlias(bool antiAlias);
    void SetSampleRate(float rate);
    // 0: time runs to the right; 1: downwards. Clears the history.
    void SetOrientation(int orientation);
    // The time the whole map spans. Clears the history.
    void SetDuration(int milliseconds);
    // Resuming clears the history.
    void SetPaused(bool paused);
    bool IsPaused() const { return !m_running; }
    // Restarts the clock from now with an empty map.
    void Reset();
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_extraPixelsChanged; }
    Core::IEventProvider& GetSettingsChangedEvent() { return m_settingsChanged; }
    void OnTimer();

    // The newest column, -1 when none; the columns the last tick wrote.
    int GetWritePosition() const { return m_write; }
    long long GetLastTickColumns() const { return m_lastTickColumns; }
    const Graphics::CDIBBitmap& GetImage() const { return *m_image; }
    // Both slots of a sample's last two normalised values.
    std::array<double, 2> GetSample(int index) const { return m_samples[static_cast<std::size_t>(index)]; }
    int GetSampleCount() const { return static_cast<int>(m_samples.size()); }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return false; }

private:
    void NotifyExtraPixels() { m_extraPixelsChanged.Notify(); }
    void CheckSize();
    void ResizeSamples(int count);
    void Update();
    // The column at a time index from each sample's previous value moved u
    // of the way to its current one.
    void WriteColumn(long long time, int samples, double u);
    int TimeExtent(const Core::C2DSize& size) const { return m_orientation == 1 ? size.height : size.width; }
    int SampleExtent(const Core::C2DSize& size) const
    {
        return m_orientation == 1 ? size.width : size.height;
    }

    Controls::ICurveViewer& m_viewer;
    Core::CColor m_low;
    Core::CColor m_high;
    Core::CEventProvider m_settingsChanged;
    Core::CEventProvider m_extraPixelsChanged;
    float m_sampleRate;
    bool m_antiAlias;
    double m_opacity;
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_extraPixelsCommand;
    CHSVColorGradient m_gradient;
    int m_orientation;
    int m_duration;
    bool m_running;
    System::CPreciseCPUWatch m_watch;
    double m_consumed;
    int m_write;
    std::unique_ptr<Graphics::CDIBBitmap> m_image;
    Core::C2DSize m_used;
    int m_slot;
    std::vector<std::array<double, 2>> m_samples;
    long long m_lastTickColumns;
};
} // namespace Orvik::DataModel::GUIWidgets

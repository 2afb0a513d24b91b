#pragma once

#include "skin/widgets/CGUICurveOverTimeColorMapDrawer.h"
#include "skin/widgets/controls/CCurveViewer.h"

#include "gui/CLightWidget.h"

namespace Orvik::System
{
class ITimerProvider;
}

namespace Orvik::DataModel::GUIWidgets
{
// The history of a model curve as a scrolling colour map, advanced by a
// timer of the skin; it takes no input.
class CGUICurveOverTimeColorMap : public GUI::CLightWidget
{
public:
    // The timer provider may be null (the map then never advances); the
    // clock (null: the monotonic clock) times the scrolling.
    CGUICurveOverTimeColorMap(System::ITimerProvider* timers, const System::IPreciseClock* clock);
    ~CGUICurveOverTimeColorMap() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUICurveOverTimeColorMapDrawer& GetDrawer() { return m_drawer; }
    void SetRefreshPeriod(int milliseconds);

private:
    void StopTimer();

    Controls::CCurveViewer m_viewer;
    CGUICurveOverTimeColorMapDrawer m_drawer;
    System::ITimerProvider* m_timers;
    Core::ICommand* m_tick;
    int m_period;
};
} // namespace Orvik::DataModel::GUIWidgets

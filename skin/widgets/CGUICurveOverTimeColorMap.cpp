/*
 * Drives the colour map drawer from a repeating timer, whose command calls the drawer's OnTimer
 * directly. m_tick is set only while a timer runs, and a new period replaces both timer and
 * command.
 */
#include "skin/widgets/CGUICurveOverTimeColorMap.h"

#include "foundation/core/TCommand.h"
#include "system/ITimerProvider.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUICurveOverTimeColorMap::CGUICurveOverTimeColorMap(System::ITimerProvider* timers,
                                                     const System::IPreciseClock* clock)
    : m_drawer(m_viewer, clock), m_timers(timers), m_tick(nullptr), m_period(0)
{
    ConnectGraphics();
    SetMouseSensitive(false);
    SetRefreshPeriod(50);
}

CGUICurveOverTimeColorMap::~CGUICurveOverTimeColorMap()
{
    // The command points at m_drawer, so the timer has to stop before the members are destroyed.
    StopTimer();
    DisconnectGraphics();
}

void CGUICurveOverTimeColorMap::StopTimer()
{
    if (m_timers != nullptr && m_tick != nullptr)
        m_timers->StopTimer(m_tick, true);
    m_tick = nullptr;
}

void CGUICurveOverTimeColorMap::SetRefreshPeriod(int milliseconds)
{
    if (milliseconds == m_period)
        return;
    m_period = milliseconds;
    StopTimer();
    if (m_timers == nullptr)
        return;
    auto* const tick = new Core::TCommand<CGUICurveOverTimeColorMapDrawer>(
        &m_drawer, &CGUICurveOverTimeColorMapDrawer::OnTimer);
    // Only a started timer is recorded in m_tick; after a failed start the command is deleted
    // here.
    if (m_timers->StartTimer(m_period, tick))
        m_tick = tick;
    else
        delete tick;
}
} // namespace Orvik::DataModel::GUIWidgets

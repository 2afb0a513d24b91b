#pragma once

#include "gui/platform/core/Backend.h"
#include "gui/platform/headless/VirtualClock.h"
#include "gui/platform/headless/VirtualScreen.h"

namespace wl::headless
{
// The deterministic back-end of tests: a virtual screen and a virtual clock,
// no threads of its own.
class HeadlessBackend : public Backend
{
public:
    VirtualClock& Clock() { return m_clock; }
    VirtualScreen& Screen() { return m_screen; }

    std::uint64_t Now() override { return m_clock.Now(); }
    bool CanSleepUntil() override { return false; }
    std::vector<MonitorInfo> GetMonitors() override { return m_screen.Monitors(); }
    UINT GetSystemDpi() override { return m_screen.SystemDpi(); }
    POINT QueryPointer() override { return m_screen.Pointer(); }
    void Shutdown() override;

private:
    VirtualClock m_clock;
    VirtualScreen m_screen;
};

// Selects the headless back-end (in its first state) for the layer.
HeadlessBackend& UseHeadlessBackend();
// The clock of the headless back-end.
std::uint64_t Now();
void AdvanceClock(std::uint64_t milliseconds);
// Drains the calling thread's queue without a budget.
void Pump();
} // namespace wl::headless

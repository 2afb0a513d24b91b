#pragma once

#include "gui/platform/core/Backend.h"
#include "gui/platform/headless/FakeForeignWindows.h"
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
    FakeForeignWindows& ForeignWindows() { return m_foreign; }

    std::uint64_t Now() override { return m_clock.Now(); }
    bool CanSleepUntil() override { return false; }
    std::vector<MonitorInfo> GetMonitors() override { return m_screen.Monitors(); }
    UINT GetSystemDpi() override { return m_screen.SystemDpi(); }
    POINT QueryPointer() override { return m_screen.Pointer(); }
    bool WrapForeign(std::uint64_t nativeId, RECT& rect) override { return m_foreign.Find(nativeId, rect); }
    void PollForeignEvents(std::vector<ForeignEvent>& events) override { m_foreign.TakeEvents(events); }
    void Shutdown() override;

private:
    VirtualClock m_clock;
    VirtualScreen m_screen;
    FakeForeignWindows m_foreign;
};

// Selects the headless back-end (in its first state) for the layer.
HeadlessBackend& UseHeadlessBackend();
// The clock of the headless back-end.
std::uint64_t Now();
void AdvanceClock(std::uint64_t milliseconds);
// Drains the calling thread's queue without a budget.
void Pump();
// Native windows of a fake host; see FakeForeignWindows.
std::uint64_t CreateForeignWindow(RECT rect);
void MoveForeignWindow(std::uint64_t nativeId, RECT rect);
void DestroyForeignWindow(std::uint64_t nativeId);
// The monitors and system DPI of the virtual screen.
void SetMonitors(std::vector<MonitorInfo> monitors);
void SetSystemDpi(UINT dpi);
} // namespace wl::headless

/*
 * Holds the single headless back-end of the process and gives tests free functions that drive its
 * clock, screen and foreign windows. These act on that instance directly, whether or not it has
 * been selected for the layer.
 */
#include "gui/platform/headless/HeadlessBackend.h"

#include "gui/platform/core/Layer.h"
#include "gui/platform/core/MessageQueue.h"
#include "gui/platform/core/Pump.h"

namespace wl::headless
{
namespace
{
HeadlessBackend& Instance()
{
    // Made on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static HeadlessBackend* const backend = new HeadlessBackend;
    return *backend;
}
} // namespace

void HeadlessBackend::Shutdown()
{
    m_clock.Reset();
    m_screen.Reset();
    m_foreign.Reset();
}

HeadlessBackend& UseHeadlessBackend()
{
    HeadlessBackend& backend = Instance();
    // Repeated calls select the same object, not a fresh one.
    SelectBackend(&backend);
    return backend;
}

std::uint64_t Now()
{
    return Instance().Clock().Now();
}

void AdvanceClock(std::uint64_t milliseconds)
{
    Instance().Clock().Advance(milliseconds);
}

void Pump()
{
    PumpPending(INFINITE);
}

std::uint64_t CreateForeignWindow(RECT rect)
{
    return Instance().ForeignWindows().Create(rect);
}

void MoveForeignWindow(std::uint64_t nativeId, RECT rect)
{
    Instance().ForeignWindows().Move(nativeId, rect);
}

void DestroyForeignWindow(std::uint64_t nativeId)
{
    Instance().ForeignWindows().Destroy(nativeId);
}

void SetMonitors(std::vector<MonitorInfo> monitors)
{
    Instance().Screen().SetMonitors(std::move(monitors));
}

void SetSystemDpi(UINT dpi)
{
    Instance().Screen().SetSystemDpi(dpi);
}
} // namespace wl::headless

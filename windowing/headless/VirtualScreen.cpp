/*
 * Holds the simulated monitors, system DPI and pointer behind one mutex, with getters that return
 * copies. The constructor goes through Reset, so the first state and the reset state cannot
 * differ.
 */
#include "windowing/headless/VirtualScreen.h"

namespace wl::headless
{
VirtualScreen::VirtualScreen()
{
    Reset();
}

std::vector<MonitorInfo> VirtualScreen::Monitors()
{
    // The lock covers one call only; between reading the monitors and the DPI another thread may
    // change either.
    std::lock_guard lock(m_mutex);
    return m_monitors;
}

void VirtualScreen::SetMonitors(std::vector<MonitorInfo> monitors)
{
    std::lock_guard lock(m_mutex);
    m_monitors = std::move(monitors);
}

UINT VirtualScreen::SystemDpi()
{
    std::lock_guard lock(m_mutex);
    return m_systemDpi;
}

void VirtualScreen::SetSystemDpi(UINT dpi)
{
    std::lock_guard lock(m_mutex);
    m_systemDpi = dpi;
}

POINT VirtualScreen::Pointer()
{
    std::lock_guard lock(m_mutex);
    return m_pointer;
}

void VirtualScreen::SetPointer(POINT point)
{
    std::lock_guard lock(m_mutex);
    m_pointer = point;
}

void VirtualScreen::Reset()
{
    std::lock_guard lock(m_mutex);
    const RECT screen{0, 0, 1920, 1080};
    m_monitors = {MonitorInfo{screen, screen, 96, true}};
    m_systemDpi = 96;
    m_pointer = POINT{};
}
} // namespace wl::headless

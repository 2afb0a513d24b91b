#pragma once

#include "windowing/core/Backend.h"

#include <mutex>
#include <vector>

namespace wl::headless
{
// The monitors, system DPI and pointer of headless tests. The first state is
// one 1920 x 1080 primary monitor at 96 DPI with the pointer at (0, 0).
class VirtualScreen
{
public:
    VirtualScreen();

    std::vector<MonitorInfo> Monitors();
    void SetMonitors(std::vector<MonitorInfo> monitors);
    UINT SystemDpi();
    void SetSystemDpi(UINT dpi);
    POINT Pointer();
    void SetPointer(POINT point);
    void Reset();

private:
    std::mutex m_mutex;
    std::vector<MonitorInfo> m_monitors;
    UINT m_systemDpi = 96;
    POINT m_pointer;
};
} // namespace wl::headless

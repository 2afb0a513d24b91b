/*
 * Unpacks the point in a message's lParam and converts it for that message's window.
 */
#include "gui/CWin32EventBase.h"

#include "gui/DpiScaling.h"

#include <cstdint>

namespace Orvik::GUI
{
Core::C2DPoint CWin32EventBase::LogicalPointOfLParam() const
{
    const auto value = static_cast<std::uint64_t>(LParam());
    // The signed casts keep negative coordinates: 0xFFFB becomes -5, not 65531.
    const Core::C2DPoint device(static_cast<std::int16_t>(wl::LOWORD(value)),
                                static_cast<std::int16_t>(wl::HIWORD(value)));
    return DeviceToLogicalPoint(m_native->GetWindowHandle(), device);
}
} // namespace Orvik::GUI

/*
 * Unpacks lParam into a size and converts it to logical units.
 */
#include "gui/CWin32SizeEvent.h"

#include "gui/DpiScaling.h"

#include <cstdint>

namespace Orvik::GUI
{
Core::C2DSize CWin32SizeEvent::GetSize() const
{
    // Low word is width, high word height: 0x02580320 gives 800 by 600.
    const auto value = static_cast<std::uint64_t>(LParam());
    const Core::C2DSize device(static_cast<std::int16_t>(wl::LOWORD(value)),
                               static_cast<std::int16_t>(wl::HIWORD(value)));
    return DeviceToLogicalSize(GetNativeEvent().GetWindowHandle(), device);
}
} // namespace Orvik::GUI

/*
 * Converts colours between the framework's type and COLORREF one channel at a time, so only red,
 * green and blue cross over; system colours take the same route.
 */
#include "gui/controls/ControlColors.h"

#include "windowing/core/SysColors.h"
#include "windowing/gdi/DeviceContext.h"

namespace Orvik::GUI::Widgets
{
wl::COLORREF ToColorRef(const Core::CColor& color)
{
    return wl::RGB(color.red, color.green, color.blue);
}

Core::CColor FromColorRef(wl::COLORREF color)
{
    return {wl::GetRValue(color), wl::GetGValue(color), wl::GetBValue(color)};
}

Core::CColor GetSystemColorOf(int index)
{
    return FromColorRef(wl::GetSysColor(index));
}
} // namespace Orvik::GUI::Widgets

/*
 * Reads the new window's position and extent, unscaled, from the CREATESTRUCT that WM_CREATE
 * passes in lParam.
 */
#include "gui/CWin32OpenEvent.h"

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
Core::C2DRectangle CWin32OpenEvent::GetRect() const
{
    const auto* create = reinterpret_cast<const wl::CREATESTRUCT*>(LParam());
    return {create->x, create->y, create->cx, create->cy};
}
} // namespace Orvik::GUI

/*
 * Answers button questions from the MK_ flags in wParam, which give the state when the message was
 * made, not now.
 */
#include "gui/CWin32MouseEvent.h"

#include "windowing/core/InputMessages.h"

namespace Orvik::GUI
{
bool CWin32MouseEvent::IsButtonDown(EMouseButton button) const
{
    switch (button)
    {
    case kMouseLeft:
        return (WParam() & wl::MK_LBUTTON) != 0;
    case kMouseRight:
        return (WParam() & wl::MK_RBUTTON) != 0;
    case kMouseMiddle:
        return (WParam() & wl::MK_MBUTTON) != 0;
    case kMouseExtra:
        // Either X button counts as the extra one.
        return (WParam() & (wl::MK_XBUTTON1 | wl::MK_XBUTTON2)) != 0;
    default:
        return false;
    }
}

bool CWin32MouseEvent::IsAnyButtonDown() const
{
    // Modifier flags such as MK_SHIFT are masked out.
    return (WParam() &
            (wl::MK_LBUTTON | wl::MK_RBUTTON | wl::MK_MBUTTON | wl::MK_XBUTTON1 | wl::MK_XBUTTON2)) != 0;
}
} // namespace Orvik::GUI

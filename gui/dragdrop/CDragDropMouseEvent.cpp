/*
 * Answers a drag's modifier and button queries from the key state given at construction, so an
 * event keeps its answers however the keys change later.
 */
#include "gui/dragdrop/CDragDropMouseEvent.h"

namespace Orvik::GUI
{
// A state of 0x0C has 0x04 and 0x08 set, so both Shift and Ctrl read as down; an unlisted key
// reads as up.
bool CDragDropMouseEvent::IsKeyDown(EModifierKey key) const
{
    switch (key)
    {
    case kModifierAlt:
        return (m_keyState & 0x20u) != 0;
    case kModifierShift:
        return (m_keyState & 0x04u) != 0;
    case kModifierCtrl:
        return (m_keyState & 0x08u) != 0;
    default:
        return false;
    }
}

bool CDragDropMouseEvent::IsButtonDown(EMouseButton button) const
{
    switch (button)
    {
    case kMouseLeft:
        return (m_keyState & 0x01u) != 0;
    case kMouseRight:
        return (m_keyState & 0x02u) != 0;
    case kMouseMiddle:
        return (m_keyState & 0x10u) != 0;
    case kMouseExtra:
        return (m_keyState & 0x60u) != 0;
    default:
        return false;
    }
}
} // namespace Orvik::GUI

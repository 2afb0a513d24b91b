/*
 * Forwards button, move, hover, leave and wheel events through PassOn as the native messages they
 * came from. Windows has no mouse message for a completed click or for entering, so the empty
 * handlers in the header keep nothing from the native control. It still sees the downs, ups and
 * double clicks themselves.
 */
#include "gui/CNativeMouseTarget.h"

#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/IWindowProc.h"

namespace Orvik::GUI
{
void CNativeMouseTarget::PassOn(const IEvent& event)
{
    m_windowProc.CallDefaultWindowProc(event.GetNativeEvent());
}

void CNativeMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnMouseLeave(const IEvent& event)
{
    PassOn(event);
}

void CNativeMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    PassOn(event);
}
} // namespace Orvik::GUI

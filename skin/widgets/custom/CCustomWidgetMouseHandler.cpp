/*
 * Routes pointer events to the widget's own mouse target and, when that is missing or answers
 * false, to the CMouseTarget base built on the next target. The handlers share one pattern: look
 * the target up, offer it the event, fall back. They keep no state between events, so a button
 * press and its release, or an enter and its leave, are decided independently. Dragging differs in
 * that the result is also reported to the caller.
 */
#include "skin/widgets/custom/CCustomWidgetMouseHandler.h"

#include "skin/widgets/custom/ICustomMouseTarget.h"
#include "skin/widgets/custom/ICustomWidget.h"

namespace Orvik::AppEngine
{
namespace
{
ICustomMouseTarget* MouseTargetOf(ICustomWidget* widget)
{
    // Asked for on each event rather than stored, so a widget may begin or cease to offer a mouse
    // target while it is shown. A null widget and a widget without a target look the same to the
    // callers.
    return widget != nullptr ? widget->GetMouseTarget() : nullptr;
}
} // namespace

void CCustomWidgetMouseHandler::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    // The null test must come first: the short circuit keeps a missing target from being called
    // and sends the event straight to the base class.
    if (target == nullptr || !target->OnLeftButtonDown(event))
        CMouseTarget::OnLeftButtonDown(event);
}

void CCustomWidgetMouseHandler::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnLeftButtonUp(event))
        CMouseTarget::OnLeftButtonUp(event);
}

void CCustomWidgetMouseHandler::OnLeftClick(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnLeftClick(event))
        CMouseTarget::OnLeftClick(event);
}

void CCustomWidgetMouseHandler::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnLeftDoubleClick(event))
        CMouseTarget::OnLeftDoubleClick(event);
}

void CCustomWidgetMouseHandler::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnRightButtonDown(event))
        CMouseTarget::OnRightButtonDown(event);
}

void CCustomWidgetMouseHandler::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnRightButtonUp(event))
        CMouseTarget::OnRightButtonUp(event);
}

void CCustomWidgetMouseHandler::OnRightClick(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnRightClick(event))
        CMouseTarget::OnRightClick(event);
}

void CCustomWidgetMouseHandler::OnRightDoubleClick(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnRightDoubleClick(event))
        CMouseTarget::OnRightDoubleClick(event);
}

void CCustomWidgetMouseHandler::OnMouseEnter(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    // Entering and leaving are claimed separately: a widget that answers true here but false in
    // OnMouseLeave lets the next target hear only the leave.
    if (target == nullptr || !target->OnMouseEnter(event))
        CMouseTarget::OnMouseEnter(event);
}

void CCustomWidgetMouseHandler::OnMouseMove(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnMouseMove(event))
        CMouseTarget::OnMouseMove(event);
}

void CCustomWidgetMouseHandler::OnMouseHover(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnMouseHover(event))
        CMouseTarget::OnMouseHover(event);
}

void CCustomWidgetMouseHandler::OnMouseLeave(const GUI::IEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnMouseLeave(event))
        CMouseTarget::OnMouseLeave(event);
}

void CCustomWidgetMouseHandler::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target == nullptr || !target->OnMouseWheel(event))
        CMouseTarget::OnMouseWheel(event);
}

// The one handler with a result: true from the widget ends the search, otherwise the answer of the
// base class is returned unchanged.
bool CCustomWidgetMouseHandler::OnMouseDrag(const GUI::IMouseEvent& event)
{
    ICustomMouseTarget* const target = MouseTargetOf(m_widget);
    if (target != nullptr && target->OnMouseDrag(event))
        return true;
    return CMouseTarget::OnMouseDrag(event);
}
} // namespace Orvik::AppEngine

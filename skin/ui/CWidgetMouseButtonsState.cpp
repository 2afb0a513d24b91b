/*
 * Mirrors a widget's button and leave events as one number and notifies only when that number
 * changes. The listeners stay connected until destruction, so the widget must outlive this object.
 */
#include "skin/ui/CWidgetMouseButtonsState.h"

#include "gui/IWidgetBase.h"

namespace Orvik::AppEngine
{
CWidgetMouseButtonsState::CWidgetMouseButtonsState(GUI::IWidgetBase* widget)
    : m_buttonListener(this, &CWidgetMouseButtonsState::OnButton),
      m_leaveListener(this, &CWidgetMouseButtonsState::OnLeave), m_widget(widget)
{
    m_widget->GetMouseButtonEvent().Connect(&m_buttonListener);
    m_widget->GetMouseLeaveEvent().Connect(&m_leaveListener);
}

CWidgetMouseButtonsState::~CWidgetMouseButtonsState()
{
    m_widget->GetMouseButtonEvent().RemoveAllOf(&m_buttonListener);
    m_widget->GetMouseLeaveEvent().RemoveAllOf(&m_leaveListener);
}

void CWidgetMouseButtonsState::OnButton(const GUI::IMouseEvent& event)
{
    // Rebuilt in full from each event, not toggled, so it cannot drift; left and middle held
    // together give 1 + 4 = 5.
    const int state = (event.IsButtonDown(GUI::kMouseLeft) ? 1 : 0) +
                      (event.IsButtonDown(GUI::kMouseRight) ? 2 : 0) +
                      (event.IsButtonDown(GUI::kMouseMiddle) ? 4 : 0);
    if (state == m_state)
        return;
    m_state = state;
    m_stateChanged.Notify();
}

void CWidgetMouseButtonsState::OnLeave()
{
    // A state of 0 has nothing to clear, so it raises no change.
    if (m_widget->IsMouseOver() || m_widget->HasMouseCapture() || m_state == 0)
        return;
    m_state = 0;
    m_stateChanged.Notify();
}
} // namespace Orvik::AppEngine

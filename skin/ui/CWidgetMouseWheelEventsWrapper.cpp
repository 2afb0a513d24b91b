/*
 * Breaks a widget's wheel events into single-step notifications, connected from construction to
 * destruction.
 */
#include "skin/ui/CWidgetMouseWheelEventsWrapper.h"

#include "gui/IWidgetBase.h"

namespace Orvik::AppEngine
{
CWidgetMouseWheelEventsWrapper::CWidgetMouseWheelEventsWrapper(GUI::IWidgetBase* widget)
    : m_listener(this, &CWidgetMouseWheelEventsWrapper::OnWheel), m_widget(widget)
{
    m_widget->GetMouseWheelEvent().Connect(&m_listener);
}

CWidgetMouseWheelEventsWrapper::~CWidgetMouseWheelEventsWrapper()
{
    m_widget->GetMouseWheelEvent().RemoveAllOf(&m_listener);
}

void CWidgetMouseWheelEventsWrapper::OnWheel(const GUI::IMouseWheelEvent& event)
{
    const int steps = event.GetWheelSteps();
    // At most one loop runs: 3 steps raise three up events, -2 raise two down events, and 0 raises
    // none.
    for (int i = 0; i < steps; ++i)
        m_up.Notify();
    for (int i = 0; i > steps; --i)
        m_down.Notify();
}
} // namespace Orvik::AppEngine

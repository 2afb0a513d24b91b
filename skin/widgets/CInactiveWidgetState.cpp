/*
 * Turns a widget's enabled flag into a two-valued state by running Update on each state event of
 * the widget.
 */
#include "skin/widgets/CInactiveWidgetState.h"

#include "gui/ILightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : m_value(InactiveWidget::kNormal), m_updateCommand(this, &Core::IUpdate::Update), m_widget(widget)
{
    m_widget.GetWidgetState().GetValueChangedEvent().AddListener(&m_updateCommand);
    // The listener is registered before this first reading; an enabled widget changes nothing, as
    // m_value already starts at kNormal.
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    m_widget.GetWidgetState().GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
}

void CInactiveWidgetState::SetValue(InactiveWidget::EStateValue value)
{
    if (value == m_value)
        return;
    // Stored before notifying, so listeners that call GetValue see the new value.
    m_value = value;
    m_valueChanged.Notify();
}

void CInactiveWidgetState::Update()
{
    SetValue(m_widget.IsEnabled() ? InactiveWidget::kNormal : InactiveWidget::kDisabled);
}
} // namespace Orvik::DataModel::GUIWidgets

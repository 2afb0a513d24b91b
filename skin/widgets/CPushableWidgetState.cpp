/*
 * Condenses a widget's enabled, pushed, hover and focus conditions into one value and announces
 * its changes. The widget's state event runs Update, which reads the conditions afresh, and
 * SetPushed takes the same path for the one condition stored here.
 */
#include "skin/widgets/CPushableWidgetState.h"

#include "gui/ILightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget)
    : m_updateCommand(this, &Core::IUpdate::Update), m_widget(widget), m_pushed(false),
      m_value(PushableWidget::kNormal)
{
    m_widget.GetWidgetState().GetValueChangedEvent().AddListener(&m_updateCommand);
    Update();
}

CPushableWidgetState::~CPushableWidgetState()
{
    m_widget.GetWidgetState().GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
}

// A value set from outside lasts only until the next Update.
void CPushableWidgetState::SetValue(PushableWidget::EStateValue value)
{
    if (value == m_value)
        return;
    m_value = value;
    m_valueChanged.Notify();
}

void CPushableWidgetState::Update()
{
    // Being disabled hides a push but keeps m_pushed, so an Update after enabling yields kPushed
    // again.
    if (!m_widget.IsEnabled())
        SetValue(PushableWidget::kDisabled);
    else if (m_pushed)
        SetValue(PushableWidget::kPushed);
    else if (m_widget.IsMouseOver())
        SetValue(PushableWidget::kHovered);
    else if (m_widget.HasFocus())
        SetValue(PushableWidget::kFocused);
    else
        SetValue(PushableWidget::kNormal);
}

void CPushableWidgetState::SetPushed(bool pushed)
{
    if (pushed == m_pushed)
        return;
    m_pushed = pushed;
    Update();
    m_pushedChanged.Notify();
}
} // namespace Orvik::DataModel::GUIWidgets

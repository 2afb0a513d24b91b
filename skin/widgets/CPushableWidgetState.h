#pragma once

#include "skin/widgets/PushableWidget.h"

#include "datamodel/core/TIValue.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IUpdate.h"
#include "foundation/core/TCommand.h"

namespace Orvik::GUI
{
class ILightWidget;
}

namespace Orvik::DataModel::GUIWidgets
{
// One value for what a widget (not owned) looks like: disabled, else pushed,
// else hovered, else focused, else normal. Listeners hear only of changes.
class CPushableWidgetState : public virtual Core::TIValue<PushableWidget::EStateValue>,
                             public virtual Core::IUpdate
{
public:
    explicit CPushableWidgetState(GUI::ILightWidget& widget);
    CPushableWidgetState(const CPushableWidgetState&) = delete;
    CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;
    ~CPushableWidgetState() override;

    PushableWidget::EStateValue GetValue() const override { return m_value; }
    void SetValue(PushableWidget::EStateValue value) override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    void Update() override;

    bool IsPushed() const { return m_pushed; }
    // Updates the value, then notifies the pushed-changed event.
    void SetPushed(bool pushed);
    Core::IEventProvider& GetPushedChangedEvent() { return m_pushedChanged; }

private:
    Core::TCommand<Core::IUpdate> m_updateCommand;
    GUI::ILightWidget& m_widget;
    bool m_pushed;
    Core::CEventProvider m_pushedChanged;
    PushableWidget::EStateValue m_value;
    Core::CEventProvider m_valueChanged;
};
} // namespace Orvik::DataModel::GUIWidgets

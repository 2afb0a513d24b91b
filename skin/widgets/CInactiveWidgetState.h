/*
 * Declares a value that follows a widget's enabled flag: a command ties the widget's state event
 * to Update, which goes through SetValue, so the stored value and its event stay in step.
 */
#pragma once

#include "skin/widgets/InactiveWidget.h"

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
// Whether a display widget (not owned) is enabled, as a value whose
// listeners hear only of changes.
class CInactiveWidgetState : public virtual Core::TIValue<InactiveWidget::EStateValue>,
                             public virtual Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::ILightWidget& widget);
    // The widget's event holds the address of this object's command, and a copy's command would
    // not be registered there.
    CInactiveWidgetState(const CInactiveWidgetState&) = delete;
    CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;
    ~CInactiveWidgetState() override;

    InactiveWidget::EStateValue GetValue() const override { return m_value; }
    void SetValue(InactiveWidget::EStateValue value) override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    void Update() override;

private:
    InactiveWidget::EStateValue m_value;
    Core::CEventProvider m_valueChanged;
    Core::TCommand<Core::IUpdate> m_updateCommand;
    // Used again in the destructor, so the widget must outlive this object.
    GUI::ILightWidget& m_widget;
};
} // namespace Orvik::DataModel::GUIWidgets

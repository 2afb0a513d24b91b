#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "gui/CKeyboardTarget.h"
#include "gui/CMouseTarget.h"

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::DataModel::Controls
{
class IParamControl;
}

namespace Orvik::DataModel::GUIWidgets
{
class CPushableWidgetState;

// Input of momentary switches: the parameter is at position 1 while the
// left button or Enter, an arrow or a page key holds the switch, and back
// at 0 when it is let go; each on period is one capture. Leaving while held
// lets go; coming back with the button still held turns it on again. Held
// keys repeat as key downs only, so the switch stays on until the key up.
// Events are passed on; the keys are handled only while enabled.
class CToggleSwitchUserControl : public GUI::CMouseTarget,
                                 public GUI::CKeyboardTarget,
                                 public virtual Core::IEnable
{
public:
    CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::IWidgetBase& widget, Controls::IParamControl& control,
                             CPushableWidgetState& state);

    bool IsOn() const { return m_on; }
    void SetOn(bool on);

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;

private:
    bool IsSwitchKey(const GUI::IKeyEvent& event) const;

    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    GUI::IWidgetBase& m_widget;
    bool m_on;
    bool m_reOn;
    Controls::IParamControl& m_control;
    CPushableWidgetState& m_state;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets

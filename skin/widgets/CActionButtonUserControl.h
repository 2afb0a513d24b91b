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
class CActionControl;
}

namespace Orvik::DataModel::GUIWidgets
{
class CPushableWidgetState;

// Mouse and keyboard control of action buttons: a press pushes the button
// and begins the gestures of both actions, a release over the button runs
// the action of that button (0 the main one, 1 the right-click one); leaving
// while pushed releases without running, coming back with the button down
// pushes again. Enter presses and releases the main action while the
// controller is enabled. Events are passed on after handling, unless the
// handling destroyed the button.
class CActionButtonUserControl : public GUI::CMouseTarget,
                                 public GUI::CKeyboardTarget,
                                 public virtual Core::IEnable
{
public:
    CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::IWidgetBase& widget, Controls::CActionControl& action,
                             Controls::CActionControl& rightAction, CPushableWidgetState& state);

    void SetExecuteOnMouseDown(bool onDown) { m_executeOnMouseDown = onDown; }
    // Nothing for a button other than 0 and 1 or when already in that state.
    void SetButtonPushed(bool pushed, bool execute, int which);

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;

private:
    bool IsHeld() const;
    bool IsEnter(const GUI::IKeyEvent& event) const;
    void Press(int which);
    void Release(int which, bool run);
    Controls::CActionControl& Action(int which) { return which == 0 ? m_action : m_rightAction; }

    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    GUI::IWidgetBase& m_widget;
    bool m_leftWhilePushed;
    bool m_executeOnMouseDown;
    Controls::CActionControl& m_action;
    Controls::CActionControl& m_rightAction;
    CPushableWidgetState& m_state;
    // The action may destroy the button, this control with it: what follows
    // a call-out stops then.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets

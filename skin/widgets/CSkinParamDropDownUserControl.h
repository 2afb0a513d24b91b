#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"
#include "gui/CKeyboardTarget.h"
#include "gui/CMouseTarget.h"

namespace Orvik::System
{
class ITimerProvider;
}

namespace Orvik::DataModel::Controls
{
class IParamControl;
}

namespace Orvik::DataModel::GUIWidgets
{
// Steps a menu button's parameter without its menu: the wheel and "+", "-"
// and the arrows move whole positions without wrapping, a right click and
// "d" reset. Wheel steps closer together than the end delay form one
// gesture; a key gesture lasts until the key goes up or the focus goes. With
// one position nothing moves. Every event is passed on to the next targets.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget,
                                      public GUI::CKeyboardTarget,
                                      public virtual Core::IEnable
{
public:
    // The timer provider may be null: each wheel step is then a gesture.
    CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                  Controls::IParamControl& control, System::ITimerProvider* timers);
    CSkinParamDropDownUserControl(const CSkinParamDropDownUserControl&) = delete;
    CSkinParamDropDownUserControl& operator=(const CSkinParamDropDownUserControl&) = delete;
    // Ends a wheel gesture still open.
    ~CSkinParamDropDownUserControl() override;

    void SetReverseWheel(bool reverse) { m_reverseWheel = reverse; }
    // 0 ends each wheel step's gesture at once.
    void SetWheelEndDelay(int milliseconds) { m_wheelEndDelay = milliseconds; }
    // Moves by whole positions; begins a capture that the caller ends.
    void Step(int count);

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    bool IsOwnKey(const GUI::IKeyEvent& event) const;
    void HandleKeyDown(const GUI::IKeyEvent& event);
    void Reset();
    void EndCheck();

    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    int m_wheelEndDelay;
    Controls::IParamControl& m_control;
    bool m_reverseWheel;
    System::ITimerProvider* m_timers;
    Core::TCommand<CSkinParamDropDownUserControl> m_endCheck;
    bool m_timerPending;
    bool m_armed;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets

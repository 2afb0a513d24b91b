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

// Input of parameter buttons: a completed click (press and release over the
// button) or a key stroke of Enter, an arrow or a page key advances the
// parameter to its next position, wrapping to the first unless looping is
// off. Leaving while pushed releases without advancing; coming back with the
// button held pushes again. The reset modifier, the right button and "d"
// reset. Held keys repeat as key downs only, so a held key advances once.
// Events are passed on after handling; the keys only while enabled.
class CButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public virtual Core::IEnable
{
public:
    CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                       GUI::IWidgetBase& widget, Controls::IParamControl& control,
                       CPushableWidgetState& state);

    bool IsLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    // GUI::kModifierAlt or GUI::kModifierCtrl.
    void SetResetModifier(int modifier) { m_resetModifier = modifier; }
    // Releasing with commit advances the position.
    void SetPushed(bool pushed, bool commit);

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;

private:
    bool IsPushed() const;
    void Reset();
    void Advance();

    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    GUI::IWidgetBase& m_widget;
    bool m_repush;
    Controls::IParamControl& m_control;
    CPushableWidgetState& m_state;
    bool m_loop;
    int m_resetModifier;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets

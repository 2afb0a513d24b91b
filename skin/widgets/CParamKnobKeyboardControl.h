#pragma once

#include "skin/widgets/CGUISysParamFineEditDialog.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "gui/CKeyboardTarget.h"

namespace Orvik::GUI
{
class ILightWidget;
}

namespace Orvik::DataModel::Controls
{
class IParamControl;
}

namespace Orvik::DataModel::GUIWidgets
{
// Turns keys into positions of a parameter control: arrows step one visible
// position (Up and Right raise the position), page keys five, "+" and "-"
// raise and lower the value whatever the reverse flag, "d" resets. A key
// gesture lasts until a wanted key is released or the focus goes. Disabled,
// it wants no key. Events are passed on after handling.
class CParamKnobKeyboardControl : public GUI::CKeyboardTarget, public virtual Core::IEnable
{
public:
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                              Controls::IParamControl& control);

    void SetPixelRange(int pixels) { m_pixelRange = pixels; }
    // "e" opens the fine-edit dialog at the widget's top-left corner.
    void SetFineEditDialogEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    bool IsOwnKey(const GUI::IKeyEvent& event) const;
    void Step(double steps);
    void HandleKeyDown(const GUI::IKeyEvent& event);
    // Fine mode while Shift is held.
    void FollowShift(const GUI::IKeyEvent& event);

    bool m_fineEditEnabled;
    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    Controls::IParamControl& m_control;
    double m_pixelRange;
    GUI::ILightWidget& m_widget;
    // A step gesture is open.
    bool m_stepping;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets

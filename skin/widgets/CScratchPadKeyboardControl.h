#pragma once

#include "skin/widgets/CGUISysParamFineEditDialog.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "gui/CKeyboardTarget.h"

#include <memory>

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
class CPushableWidgetState;

// Keys of a pad over three parameter controls (not owned): the arrows step
// x and y, the page keys y by the large step, "+" and "-" z, "d" resets all
// three, "e" edits z in the fine-edit dialog. A key gesture lasts until a
// wanted key goes up or the focus goes (x and y keep theirs while a drag,
// told by the pushed state, is under way). Disabled, it wants no key.
// Events are passed on after handling.
class CScratchPadKeyboardControl : public GUI::CKeyboardTarget, public virtual Core::IEnable
{
public:
    // The state may be null.
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                               Controls::IParamControl& x, Controls::IParamControl& y,
                               Controls::IParamControl& z, const CPushableWidgetState* state);

    void SetXPixelRange(double pixels) { m_xRange = pixels; }
    void SetYPixelRange(double pixels) { m_yRange = pixels; }
    void SetZPixelRange(double pixels) { m_zRange = pixels; }
    void SetFineEditEnabled(bool enabled) { m_fineEditEnabled = enabled; }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    bool IsOwnKey(const GUI::IKeyEvent& event) const;
    void Step(Controls::IParamControl& control, double range, double steps);
    void HandleKeyDown(const GUI::IKeyEvent& event);

    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Controls::IParamControl& m_z;
    const CPushableWidgetState* m_state;
    double m_xRange;
    double m_yRange;
    double m_zRange;
    bool m_fineEditEnabled;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets

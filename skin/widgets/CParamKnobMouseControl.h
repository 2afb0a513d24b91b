#pragma once

#include "skin/widgets/CGUISysParamFineEditDialog.h"

#include "foundation/core/C2DPoint.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "gui/CMouseTarget.h"

namespace Orvik::GUI
{
class ILightWidget;
}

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
class CPushableWidgetState;

// Turns pointer input into positions of a parameter control: a drag over the
// pixel range covers the whole range (Shift divides it by the fine factor),
// the reset modifier or the right button resets to the default, the wheel
// steps one visible position. Wheel steps closer together than the end delay
// form one gesture. Every event is passed on to the next target first.
class CParamKnobMouseControl : public GUI::CMouseTarget
{
public:
    // The timer provider may be null: each wheel step is then a gesture.
    CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, CPushableWidgetState& state,
                           Controls::IParamControl& control, System::ITimerProvider* timers);
    CParamKnobMouseControl(const CParamKnobMouseControl&) = delete;
    CParamKnobMouseControl& operator=(const CParamKnobMouseControl&) = delete;
    // Ends a wheel gesture still open and closes the fine-edit dialog.
    ~CParamKnobMouseControl() override;

    void SetPixelRange(int pixels) { m_pixelRange = pixels; }
    double GetPixelRange() const { return m_pixelRange; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsHorizontal() const { return m_horizontal; }
    // GUI::kModifierAlt or GUI::kModifierCtrl.
    void SetResetModifier(int modifier) { m_resetModifier = modifier; }
    void SetReverseWheel(bool reverse) { m_reverseWheel = reverse; }
    // 0 ends each wheel step's gesture at once.
    void SetWheelEndDelay(int milliseconds) { m_wheelEndDelay = milliseconds; }
    // A double click opens the fine-edit dialog at the pointer.
    void SetFineEditDialogEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

protected:
    // Each step that calls out runs under it: a listener may destroy the
    // widget.
    Core::CDestroyGuard m_destroyGuard;

private:
    Core::C2DPoint ScreenPoint(const GUI::IMouseEvent& event) const;
    void EndCheck();
    void StopWheelTimer();

    bool m_fineEditEnabled;
    int m_wheelEndDelay;
    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_control;
    CPushableWidgetState& m_state;
    bool m_dragging;
    bool m_lastFineMode;
    int m_resetModifier;
    bool m_reverseWheel;
    Core::C2DPoint m_reference;
    Core::C2DPoint m_last;
    double m_startPosition;
    double m_pixelRange;
    bool m_horizontal;
    System::ITimerProvider* m_timers;
    Core::TCommand<CParamKnobMouseControl> m_endCheck;
    bool m_timerPending;
    bool m_armed;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};
} // namespace Orvik::DataModel::GUIWidgets

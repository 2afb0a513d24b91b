#pragma once

#include "skin/widgets/CGUISysParamFineEditDialog.h"

#include "foundation/core/C2DPoint.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "gui/CMouseTarget.h"

#include <memory>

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

// Relative pointer gestures on up to three parameter controls (not owned):
// a left drag moves x by horizontal and y by vertical travel (the pixel
// range covering the whole range, Shift dividing by the fine ratio), the
// wheel steps z, the reset modifier click or the right button reset all
// three, a double click edits z in the fine-edit dialog. Wheel steps closer
// together than the end delay form one gesture. Events are passed on first.
class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    // The state may be null; so may the timer provider (each wheel step is
    // then a gesture).
    CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                            Controls::IParamControl& y, Controls::IParamControl& z,
                            CPushableWidgetState* state, System::ITimerProvider* timers);
    CScratchPadMouseControl(const CScratchPadMouseControl&) = delete;
    CScratchPadMouseControl& operator=(const CScratchPadMouseControl&) = delete;
    // Ends a wheel gesture still open.
    ~CScratchPadMouseControl() override;

    // GUI::kModifierAlt or GUI::kModifierCtrl.
    void SetResetModifier(int modifier) { m_resetModifier = modifier; }
    int GetResetModifier() const { return m_resetModifier; }
    void SetReverseWheel(bool reverse) { m_reverseWheel = reverse; }
    void SetWheelEndDelay(int milliseconds) { m_wheelEndDelay = milliseconds; }
    void SetXPixelRange(double pixels) { m_xRange = pixels; }
    void SetYPixelRange(double pixels) { m_yRange = pixels; }
    void SetZPixelRange(double pixels) { m_zRange = pixels; }
    double GetXPixelRange() const { return m_xRange; }
    double GetYPixelRange() const { return m_yRange; }
    double GetZPixelRange() const { return m_zRange; }
    void SetFineEditEnabled(bool enabled) { m_fineEditEnabled = enabled; }
    bool IsDragging() const { return m_dragging; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

protected:
    Controls::IParamControl& GetX() { return m_x; }
    Controls::IParamControl& GetY() { return m_y; }
    GUI::ILightWidget& GetWidget() { return m_widget; }

    // Each step that calls out runs under it: a listener may destroy the
    // widget.
    Core::CDestroyGuard m_destroyGuard;

private:
    Core::C2DPoint ScreenPoint(const GUI::IMouseEvent& event) const;
    void SetDragFineMode(const GUI::IMouseEvent& event);
    void BeginDrag(const GUI::IMouseEvent& event);
    void EndCheck();

    int m_wheelEndDelay;
    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Controls::IParamControl& m_z;
    CPushableWidgetState* m_state;
    bool m_dragging;
    bool m_dragFine;
    int m_resetModifier;
    bool m_reverseWheel;
    Core::C2DPoint m_start;
    Core::C2DPoint m_last;
    double m_xStart;
    double m_yStart;
    double m_xRange;
    double m_yRange;
    double m_zRange;
    bool m_fineEditEnabled;
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
    System::ITimerProvider* m_timers;
    Core::TCommand<CScratchPadMouseControl> m_endCheck;
    bool m_timerPending;
    bool m_armed;
};
} // namespace Orvik::DataModel::GUIWidgets

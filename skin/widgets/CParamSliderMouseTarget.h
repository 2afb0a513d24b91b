#pragma once

#include "skin/widgets/CParamKnobMouseControl.h"

namespace Orvik::DataModel::GUIWidgets
{
class CLinearMeterGraphicsBase;

// The slider's pointer input: a left press on the track makes the value
// jump to the pressed point (a press on the thumb keeps it), then drags
// relatively like a knob. Without graphics the widget's whole box is the
// track.
class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    // The graphics may be null.
    CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& widget, CPushableWidgetState& state,
                            Controls::IParamControl& control, CLinearMeterGraphicsBase* graphics,
                            System::ITimerProvider* timers);

    // GUI::kModifierAlt or GUI::kModifierCtrl.
    void SetResetModifier(int modifier);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;

private:
    // The position under a point of the widget, or none on the thumb.
    bool PositionAt(const Core::C2DPoint& point, double& position) const;

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_control;
    CLinearMeterGraphicsBase* const m_graphics;
    int m_resetModifier;
};
} // namespace Orvik::DataModel::GUIWidgets

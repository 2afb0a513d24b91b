/*
 * Adds a jump to the knob's pointer input. On a left press PositionAt converts the pressed point
 * to a position, which is set inside a capture before the base class handles the press and records
 * the drag's start. A press on the thumb or with the reset modifier goes to the base class without
 * a jump.
 */
#include "skin/widgets/CParamSliderMouseTarget.h"

#include "skin/widgets/CLinearMeterGraphicsBase.h"
#include "skin/widgets/controls/IParamControl.h"

#include "gui/ILightWidget.h"
#include "gui/IMouseEvent.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                                 CPushableWidgetState& state,
                                                 Controls::IParamControl& control,
                                                 CLinearMeterGraphicsBase* graphics,
                                                 System::ITimerProvider* timers)
    : CParamKnobMouseControl(next, widget, state, control, timers), m_widget(widget), m_control(control),
      m_graphics(graphics), m_resetModifier(GUI::kModifierAlt)
{
}

void CParamSliderMouseTarget::SetResetModifier(int modifier)
{
    m_resetModifier = modifier;
    // Both copies must agree: the base class decides on the reset, this class on skipping the
    // jump.
    CParamKnobMouseControl::SetResetModifier(modifier);
}

bool CParamSliderMouseTarget::PositionAt(const Core::C2DPoint& point, double& position) const
{
    const bool horizontal = IsHorizontal();
    if (m_graphics == nullptr)
    {
        const Core::C2DSize size = m_widget.GetSize();
        if (horizontal)
            position = size.width > 0 ? static_cast<double>(point.x) / size.width : 0.0;
        else
            position = size.height > 0 ? 1.0 - static_cast<double>(point.y) / size.height : 0.0;
        return true;
    }
    const Core::C2DPoint thumb = m_graphics->GetThumbPosition();
    // The thumb is tested in its own coordinates: with the thumb at (10, 0), a press at (14, 3) is
    // tested as (4, 3). On a hit, position stays unwritten.
    if (m_graphics->GetThumb().IsOpaque(Core::C2DPoint(point.x - thumb.x, point.y - thumb.y)))
        return false;
    const CMultiBitmapLinearDrawer& track = m_graphics->GetTrack();
    const Core::C2DSize size = track.GetSize();
    const Core::C2DPoint offset = m_graphics->GetTrackOffset();
    const int before = track.GetMarginBefore();
    const int after = track.GetMarginAfter();
    if (horizontal)
    {
        const int length = size.width - after - before;
        // With width 120, margins of 10 and a track offset of 5, a press at x = 65 gives (65 - 10
        // - 5) / 100 = 0.5. A press inside a margin can give a result below 0 or above 1, which is
        // not clamped here.
        position = length > 0 ? static_cast<double>(point.x - before - offset.x) / length : 0.0;
    }
    else
    {
        const int length = size.height - before - after;
        // Position 0 is at the bottom, so the margin subtracted from the top is the one after the
        // travel.
        position = length > 0 ? 1.0 - static_cast<double>(point.y - after - offset.y) / length : 0.0;
    }
    return true;
}

void CParamSliderMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    double position = 0.0;
    if (event.IsKeyDown(static_cast<GUI::EModifierKey>(m_resetModifier)) ||
        !PositionAt(event.GetPosition(), position))
    {
        CParamKnobMouseControl::OnLeftButtonDown(event);
        return;
    }
    // The drag starts from the jumped-to value; its capture joins the jump's.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.BeginCapture(); }, [&] { m_control.SetPosition(position); },
        [&] { CParamKnobMouseControl::OnLeftButtonDown(event); });
}
} // namespace Orvik::DataModel::GUIWidgets

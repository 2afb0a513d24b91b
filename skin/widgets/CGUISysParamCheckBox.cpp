/*
 * Ties a check box to a parameter in both directions: a position change calls Invalidate, which
 * reads the position back into the box, and a click writes 1 or 0 within one capture.
 */
#include "skin/widgets/CGUISysParamCheckBox.h"

#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUISysParamCheckBox::CGUISysParamCheckBox(Controls::IParamCapture* param)
    : m_control(param), m_updateCommand(this, &GUI::IWidgetBase::Invalidate), m_handler(*this)
{
    m_control.GetPositionChangedEvent().AddListener(&m_updateCommand);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox()
{
    m_control.GetPositionChangedEvent().RemoveAllOf(&m_updateCommand);
}

void CGUISysParamCheckBox::Invalidate()
{
    const bool checked = m_control.GetPosition() > 0.5;
    // A position of exactly 0.5 counts as unchecked.
    if (checked != IsChecked())
        SetChecked(checked);
    CCheckBoxBase::Invalidate();
}

void CGUISysParamCheckBox::CEventsHandler::OnClick()
{
    // The box has already toggled when the click is reported.
    Controls::CParamControl& control = m_box.m_control;
    // The present position is written before the new one, so the gesture opens with the value it
    // started from.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { control.BeginCapture(); }, [&] { control.SetPosition(control.GetPosition()); },
        [&] { control.SetPosition(m_box.IsChecked() ? 1.0 : 0.0); }, [&] { control.EndCapture(); });
}
} // namespace Orvik::DataModel::GUIWidgets

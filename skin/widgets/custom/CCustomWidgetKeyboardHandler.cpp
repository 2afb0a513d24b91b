/*
 * Routes key events to the widget's own keyboard target, looked up again for each event so that
 * nothing is cached between calls. Key presses and releases fall through to the CKeyboardTarget
 * base when there is no target or it answers false, while focus changes reach both.
 */
#include "skin/widgets/custom/CCustomWidgetKeyboardHandler.h"

#include "skin/widgets/custom/ICustomKeyboardTarget.h"
#include "skin/widgets/custom/ICustomWidget.h"

namespace Orvik::AppEngine
{
namespace
{
ICustomKeyboardTarget* KeyboardTargetOf(ICustomWidget* widget)
{
    return widget != nullptr ? widget->GetKeyboardTarget() : nullptr;
}
} // namespace

void CCustomWidgetKeyboardHandler::OnKeyDown(const GUI::IKeyEvent& event)
{
    ICustomKeyboardTarget* const target = KeyboardTargetOf(m_widget);
    if (target == nullptr || !target->OnKeyDown(event))
        CKeyboardTarget::OnKeyDown(event);
}

void CCustomWidgetKeyboardHandler::OnKeyUp(const GUI::IKeyEvent& event)
{
    ICustomKeyboardTarget* const target = KeyboardTargetOf(m_widget);
    if (target == nullptr || !target->OnKeyUp(event))
        CKeyboardTarget::OnKeyUp(event);
}

bool CCustomWidgetKeyboardHandler::WantsKey(const GUI::IKeyEvent& event)
{
    ICustomKeyboardTarget* const target = KeyboardTargetOf(m_widget);
    // A present target decides alone, even when it answers false; the base class is asked only
    // when there is none.
    return target != nullptr ? target->WantsKey(event) : CKeyboardTarget::WantsKey(event);
}

void CCustomWidgetKeyboardHandler::OnSetFocus(const GUI::IEvent& event)
{
    if (ICustomKeyboardTarget* const target = KeyboardTargetOf(m_widget))
        target->OnSetFocus(event);
    // Unconditional, because the target's focus handlers return nothing that could claim the
    // event.
    CKeyboardTarget::OnSetFocus(event);
}

void CCustomWidgetKeyboardHandler::OnKillFocus(const GUI::IEvent& event)
{
    if (ICustomKeyboardTarget* const target = KeyboardTargetOf(m_widget))
        target->OnKillFocus(event);
    CKeyboardTarget::OnKillFocus(event);
}
} // namespace Orvik::AppEngine

/*
 * Turns each keyboard call on a light widget into a fixed series of steps run through
 * RunWhileAlive. Key calls go to the handler from GetKeyboardHandler first and to the widget's
 * event listeners after it. Focus changes recompute the widget state before anyone is told.
 */
#include "gui/CLightWidget.h"
#include "gui/IHotKeyEvent.h"
#include "gui/IKeyEvent.h"
#include "gui/RunWhileAlive.h"

// Every step below may call out to code that destroys the widget (Enter on a
// button whose action closes its panel): the steps stop there.
namespace Orvik::GUI
{
void CLightWidget::CLightKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetKeyboardHandler().OnKeyDown(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_keyPressedManager.Notify(event); });
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetKeyboardHandler().OnKeyUp(event); },
        [&] { m_widget.m_anyEvent.Notify(event); }, [&] { m_widget.m_keyReleasedManager.Notify(event); });
}

void CLightWidget::CLightKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.GetKeyboardHandler().OnHotKey(event); },
        [&] { m_widget.m_anyEvent.Notify(event); });
}

bool CLightWidget::CLightKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    // Lives outside the steps, so the answer gathered so far can be returned even when a step has
    // destroyed the widget.
    bool wanted = false;
    // One yes is enough: once the handler wants the key, neither key manager is asked, but
    // m_anyEvent is still notified.
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { wanted = m_widget.GetKeyboardHandler().WantsKey(event); },
        [&] { wanted = wanted || m_widget.m_keyPressedManager.Accept(event); },
        [&] { wanted = wanted || m_widget.m_keyReleasedManager.Accept(event); },
        [&] { m_widget.m_anyEvent.Notify(event); });
    return wanted;
}

void CLightWidget::CLightKeyboardTarget::OnSetFocus(const IEvent& event)
{
    // HasFocus asks the input manager, so the state can come out as focused only if the manager
    // already names this widget when it calls here.
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.UpdateWidgetState(); },
        [&] { m_widget.GetKeyboardHandler().OnSetFocus(event); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.m_focusChangedEvent.Notify(); });
}

void CLightWidget::CLightKeyboardTarget::OnKillFocus(const IEvent& event)
{
    RunWhileAlive(
        m_widget.m_destroyGuard, [&] { m_widget.UpdateWidgetState(); },
        [&] { m_widget.GetKeyboardHandler().OnKillFocus(event); }, [&] { m_widget.m_anyEvent.Notify(event); },
        [&] { m_widget.m_focusChangedEvent.Notify(); });
}
} // namespace Orvik::GUI

#include "gui/CLightWidget.h"
#include "gui/IHotKeyEvent.h"
#include "gui/IKeyEvent.h"

namespace Orvik::GUI
{
void CLightWidget::CLightKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    m_widget.GetKeyboardHandler().OnKeyDown(event);
    m_widget.m_anyEvent.Notify(event);
    m_widget.m_keyPressedManager.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    m_widget.GetKeyboardHandler().OnKeyUp(event);
    m_widget.m_anyEvent.Notify(event);
    m_widget.m_keyReleasedManager.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    m_widget.GetKeyboardHandler().OnHotKey(event);
    m_widget.m_anyEvent.Notify(event);
}

bool CLightWidget::CLightKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    const bool wanted = m_widget.GetKeyboardHandler().WantsKey(event) ||
                        m_widget.m_keyPressedManager.Accept(event) ||
                        m_widget.m_keyReleasedManager.Accept(event);
    m_widget.m_anyEvent.Notify(event);
    return wanted;
}

void CLightWidget::CLightKeyboardTarget::OnSetFocus(const IEvent& event)
{
    m_widget.UpdateWidgetState();
    m_widget.GetKeyboardHandler().OnSetFocus(event);
    m_widget.m_anyEvent.Notify(event);
    m_widget.m_focusChangedEvent.Notify();
}

void CLightWidget::CLightKeyboardTarget::OnKillFocus(const IEvent& event)
{
    m_widget.UpdateWidgetState();
    m_widget.GetKeyboardHandler().OnKillFocus(event);
    m_widget.m_anyEvent.Notify(event);
    m_widget.m_focusChangedEvent.Notify();
}
} // namespace Orvik::GUI

/*
 * Passes the host's keyboard and focus events to the light widget that the input manager holds as
 * focused at that moment. Without one the event is dropped and WantsKey answers false.
 */
#include "gui/CLightWidgetAdapter.h"
#include "gui/IKeyboardTarget.h"

namespace Orvik::GUI
{
void CLightWidgetAdapter::CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (ILightWidget* const widget = m_manager.GetFocusedWidget())
    {
        widget->GetKeyboardTarget()->OnKeyDown(event);
    }
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (ILightWidget* const widget = m_manager.GetFocusedWidget())
    {
        widget->GetKeyboardTarget()->OnKeyUp(event);
    }
}

void CLightWidgetAdapter::CKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    if (ILightWidget* const widget = m_manager.GetFocusedWidget())
    {
        widget->GetKeyboardTarget()->OnHotKey(event);
    }
}

bool CLightWidgetAdapter::CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    ILightWidget* const widget = m_manager.GetFocusedWidget();
    return widget != nullptr && widget->GetKeyboardTarget()->WantsKey(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    // SetFocusedWidget stores the widget before it asks the host for the focus, so the resulting
    // event finds the new widget here.
    if (ILightWidget* const widget = m_manager.GetFocusedWidget())
    {
        widget->GetKeyboardTarget()->OnSetFocus(event);
    }
}

void CLightWidgetAdapter::CKeyboardTarget::OnKillFocus(const IEvent&)
{
    // The capture first: the widget's kill-focus handler may delete the
    // adapter, this router with it.
    m_manager.SetMouseCapture(nullptr);
    // This delivers the widget's kill-focus, with a dummy event in place of the host's, and takes
    // the focus from the host if it still reports having it.
    m_manager.SetFocusedWidget(nullptr);
}
} // namespace Orvik::GUI

/*
 * Sends size, move, enable, destroy and general events through PassOn to the default window
 * procedure as the native messages behind them. Creation and top-level changes are answered in the
 * header, so creation is accepted without asking that procedure.
 */
#include "gui/CNativeWidgetEventsHandler.h"

#include "gui/IEnableEvent.h"
#include "gui/IPositionEvent.h"
#include "gui/ISizeEvent.h"
#include "gui/IWindowProc.h"

namespace Orvik::GUI
{
void CNativeWidgetEventsHandler::PassOn(const IEvent& event)
{
    m_windowProc.CallDefaultWindowProc(event.GetNativeEvent());
}

void CNativeWidgetEventsHandler::OnSize(const ISizeEvent& event)
{
    PassOn(event);
}

void CNativeWidgetEventsHandler::OnMove(const IPositionEvent& event)
{
    PassOn(event);
}

void CNativeWidgetEventsHandler::OnEnable(const IEnableEvent& event)
{
    PassOn(event);
}

void CNativeWidgetEventsHandler::OnEvent(const IEvent& event)
{
    PassOn(event);
}

void CNativeWidgetEventsHandler::OnDestroy(const IEvent& event)
{
    PassOn(event);
}
} // namespace Orvik::GUI

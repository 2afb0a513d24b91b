/*
 * Ties a command to an event; with a null event, both construction and Disconnect do nothing.
 */
#include "skin/parser/skinmodel/CEventConnector.h"

namespace Orvik::AppEngine
{
CEventConnector::CEventConnector(Core::IEventProvider* event, Core::ICommand* command)
    : m_event(event), m_command(command)
{
    if (m_event != nullptr)
    {
        m_event->Connect(m_command);
    }
}

void CEventConnector::Disconnect()
{
    if (m_event != nullptr)
    {
        // Also removes connections of this command made elsewhere.
        m_event->RemoveAllOf(m_command);
    }
}
} // namespace Orvik::AppEngine

#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/IEventProvider.h"

namespace Orvik::AppEngine
{
// Keeps a command connected to an event from construction until Disconnect.
// Owns neither; destruction alone leaves the command connected, so the owner
// disconnects first (the skin model does for every connector it holds).
class CEventConnector : public virtual Core::IDisconnect
{
public:
    CEventConnector(Core::IEventProvider* event, Core::ICommand* command);
    CEventConnector(const CEventConnector&) = delete;
    CEventConnector& operator=(const CEventConnector&) = delete;

    // Removes every connection of the command; repeating it changes nothing.
    void Disconnect() override;

private:
    Core::IEventProvider* m_event;
    Core::ICommand* m_command;
};
} // namespace Orvik::AppEngine

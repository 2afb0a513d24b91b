#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/IEventProvider.h"

namespace Orvik::CoreUtilities
{
// Keeps a listener connected to an event for its own lifetime: the
// constructor adds it, the destructor removes every entry of it. Owns
// neither the event nor the listener; the event must outlive the helper.
class CCallbackHelper
{
public:
    CCallbackHelper(Core::IEventProvider& event, Core::ICommand* listener);
    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;
    ~CCallbackHelper();

private:
    Core::IEventProvider& m_event;
    Core::ICommand* m_listener;
};
} // namespace Orvik::CoreUtilities

#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::Core
{
class IEventProvider;
class IMessageLog;
} // namespace Orvik::Core

namespace Orvik::AppEngine
{
class IAppModelConnect;

// An action type of the application: Execute runs it. Connect finds the model
// objects it needs (and keeps them) during the call; Disconnect lets them go.
class ICustomAction : public virtual Core::ICommand
{
public:
    // Returns the previous log; the log is not owned and may be null.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual bool Connect(IAppModelConnect& model) = 0;
    virtual void Disconnect() = 0;
    // Fired each time an asynchronous run ends; null for a synchronous action.
    virtual Core::IEventProvider* GetCompletionEvent() = 0;
};
} // namespace Orvik::AppEngine

#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::System
{
// Calls commands periodically on the provider's thread.
//
// StartTimer makes the provider execute the command about every interval until
// StopTimer is called with the same pointer: the pointer is the timer's
// identity. StopTimer ends that timer and, with deleteCommand, deletes the
// command (also when it had no timer); until then the caller owns it.
class ITimerProvider
{
public:
    virtual bool StartTimer(int intervalMs, Core::ICommand* command) = 0;
    virtual void StopTimer(Core::ICommand* command, bool deleteCommand) = 0;
    virtual ~ITimerProvider() = default;
};
} // namespace Orvik::System

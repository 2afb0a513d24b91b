#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::System
{
// Runs commands on one particular thread.
//
// InvokeSync returns after the command has run on the invoker's thread, or has
// been refused; InvokeAsync returns at once and the command runs later there.
// With deleteAfter true the invoker owns the command from the call on and
// deletes it after running it, or when it refuses or discards it (unless an
// implementation states otherwise); with false the caller keeps it alive until
// it has run. The result is true when the command was accepted (and, for
// InvokeSync, run). Work posted on behalf of an object that may die before the
// work runs goes through a CPostedWorkGuard.
class IThreadInvoker
{
public:
    virtual bool InvokeSync(Core::ICommand* command, bool deleteAfter) = 0;
    virtual bool InvokeAsync(Core::ICommand* command, bool deleteAfter) = 0;
    // True when called on the invoker's thread.
    virtual bool IsCurrentThread() = 0;
    virtual ~IThreadInvoker() = default;
};
} // namespace Orvik::System

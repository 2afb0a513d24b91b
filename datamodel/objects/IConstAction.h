#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/IConstEnable.h"
#include "foundation/core/IEventProvider.h"

namespace Orvik::DataModel::Objects
{
class IConstActionInfo;

// A model object that does something when executed (reset a value, open a
// dialog, run a script), seen by those who show and trigger it.
class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
{
public:
    // True while an execution is under way.
    virtual bool IsExecuting() const = 0;
    // Fired when execution starts and when it ends.
    virtual Core::IEventProvider& GetExecutingChangedEvent() = 0;
    virtual const IConstActionInfo& GetInfo() const = 0;
};
} // namespace Orvik::DataModel::Objects

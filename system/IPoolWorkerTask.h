#pragma once

#include "system/IWorkerTask.h"

namespace Orvik::System
{
// A task of a worker pool that its requester can take back and run itself.
class IPoolWorkerTask : public virtual IWorkerTask
{
public:
    // Runs the task on the calling thread when it is pending and no other
    // thread is running it; true when it ran.
    virtual bool RunIfPending() = 0;
};
} // namespace Orvik::System

#pragma once

#include "system/IPoolWorkerTask.h"
#include "system/IWorkerTask.h"

namespace Orvik::System
{
// A pool task whose requester waits for the end of each run.
class IWaitablePoolWorkerTask : public virtual IPoolWorkerTask, public virtual IWorkerTask
{
public:
    // Waits without limit for the end of a run, consuming it; returns true.
    virtual bool Wait() = 0;
};
} // namespace Orvik::System

#pragma once

namespace Orvik::System
{
// A piece of work registered once and started any number of times; each start
// leads to exactly one run. The owner deletes the task through this interface.
class IWorkerTask
{
public:
    // Marks the task pending; a run follows, on a worker or on the requester.
    virtual void Start() = 0;
    virtual ~IWorkerTask() = default;
};
} // namespace Orvik::System

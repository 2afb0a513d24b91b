/*
 * Answers questions about processors and thread identifiers through system calls, and waits for a
 * thread through the registry of handles.
 */
#include "system/ThreadFunctions.h"

#include "system/platform/ThreadHandle.h"

#include <sched.h>
#include <unistd.h>

namespace Orvik::System
{
int GetProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
    {
        return 1;
    }
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

unsigned CurrentThreadId()
{
    return static_cast<unsigned>(gettid());
}

bool IsSameThread(unsigned first, unsigned second)
{
    return first == second;
}

void WaitForThread(unsigned threadId)
{
    // The shared pointer keeps the handle alive for the whole wait, even if its owner drops it
    // meanwhile.
    if (const auto handle = FindThreadHandle(threadId))
    {
        handle->Wait(-1);
    }
}
} // namespace Orvik::System

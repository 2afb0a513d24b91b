#pragma once

namespace Orvik::System
{
// The number of processors this process may run on (its affinity mask), at
// least 1.
int GetProcessorCount();
// The calling thread's identifier: the kernel's thread id, never 0.
unsigned CurrentThreadId();
bool IsSameThread(unsigned first, unsigned second);
// Waits until the thread with this identifier, started by a CThread, has ended
// and joins it. Returns at once for an identifier of no such thread, and for
// the calling thread's own. The system reuses identifiers once a thread is
// gone, so owners of a thread object wait through it (CThread::Wait) rather
// than by an identifier kept from earlier.
void WaitForThread(unsigned threadId);
} // namespace Orvik::System

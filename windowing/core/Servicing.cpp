/*
 * Counts the calling thread's open servicing requests and, on closing one, empties its queue
 * before the count drops.
 */
#include "windowing/core/Servicing.h"

#include "windowing/core/MessageQueue.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"

namespace wl
{
void BeginServicing()
{
    ++detail::CurrentThread().servicing;
}

void EndServicing()
{
    detail::ThreadContext& thread = detail::CurrentThread();
    for (;;)
    {
        detail::ProcessPendingDestroys(thread);
        detail::DispatchIncomingSends(thread);
        detail::DrainPostRing(thread);
        if (thread.posted.empty())
        {
            break;
        }
        // Popped before dispatch because the procedure may pump or post; the next pass picks up
        // what it added.
        const MSG message = thread.posted.front();
        thread.posted.pop_front();
        DispatchMessage(&message);
    }
    // An unmatched call drains the queue but cannot take the count below zero.
    if (thread.servicing.load() > 0)
    {
        --thread.servicing;
    }
}

void MarkRealtimeThread()
{
    detail::CurrentThread().realtime = true;
}
} // namespace wl

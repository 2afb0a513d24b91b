/*
 * Runs a thread's message work: PumpPending drains what is queued without waiting, then paints and
 * presents, while WaitForWork sleeps until there is something to handle. Both run the descriptor
 * watches and start paint cycles. NotifyClockChanged wakes the threads so that their waits work
 * out their deadlines anew.
 */
#include "windowing/core/Pump.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Compositor.h"
#include "windowing/core/FdWatch.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/PumpFilter.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace wl
{
void PumpPending(DWORD budgetMs)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    detail::ServicedScope serviced(thread);
    const auto start = std::chrono::steady_clock::now();
    detail::BeginPaintCycle(thread);
    detail::RunFdWatches(thread);
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            // PM_REMOVE has taken the quit off the queue, so it is posted again with its exit code
            // for the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!detail::RunPumpFilter(message))
        {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        // Checked after the dispatch, so even a budget of 0 handles one message.
        if (budgetMs != INFINITE &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(budgetMs))
        {
            break;
        }
    }
    // Posted work may have filled the budget or a quit ended the drain:
    // every invalid window still paints once before the present.
    while (detail::NextPaintMessage(thread, message, nullptr, true))
    {
        DispatchMessage(&message);
    }
    detail::PresentDirtyRoots(thread);
}
} // namespace wl

namespace wl::detail
{
ServicedScope::ServicedScope(ThreadContext& thread) : m_thread(thread)
{
    // A count rather than a flag: when pumps nest, the thread stays marked until the outermost
    // scope ends.
    ++m_thread.servicing;
}

ServicedScope::~ServicedScope()
{
    --m_thread.servicing;
}

void WaitForWork(ThreadContext& thread, bool blockOnVirtualDeadline)
{
    for (;;)
    {
        // Sent messages are dispatched while waiting; what they queue ends
        // the wait.
        DispatchIncomingSends(thread);
        if (HasQueuedWork(thread))
        {
            return;
        }
        int timeout = -1;
        const std::uint64_t due = std::min(NextTimerDue(thread), NextInputDue());
        if (due != std::numeric_limits<std::uint64_t>::max())
        {
            Backend* const backend = Layer().backend.load();
            if (backend == nullptr || backend->CanSleepUntil())
            {
                const std::uint64_t now = Now();
                // A due time already past gives 0 rather than wrapping around. The cap of a minute
                // keeps the value within int; a timer due in 90 seconds just takes a second round
                // of the loop.
                timeout = static_cast<int>(std::min<std::uint64_t>(due > now ? due - now : 0, 1000 * 60));
            }
            else if (!blockOnVirtualDeadline)
            {
                // Only the test can move a virtual clock: hand control back.
                return;
            }
        }
        // Whatever was drawn so far must be on screen before the thread goes to sleep.
        PresentDirtyRoots(thread);
        thread.Wait(timeout);
        BeginPaintCycle(thread);
        // A watch's callback may have changed what the caller is waiting for, so control returns
        // even if no message was queued.
        if (RunFdWatches(thread))
        {
            return;
        }
    }
}
} // namespace wl::detail

namespace wl
{
void NotifyClockChanged()
{
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    for (detail::ThreadContext* thread : layer.threads)
    {
        thread->Wake();
    }
}
} // namespace wl

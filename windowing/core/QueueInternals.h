#pragma once

#include "windowing/core/Types.h"

#include <cstdint>

// What the parts of the layer's core call of one another around queues and
// window lifetime.
namespace wl::detail
{
class ThreadContext;

// Window lifetime (Window.cpp).
void DestroyThreadWindows(ThreadContext& thread);
void ProcessPendingDestroys(ThreadContext& thread);

// Foreign windows (ForeignWindow.cpp): applies the back-end's changes to the
// calling thread's wrappers.
void ApplyForeignEvents(ThreadContext& thread);

// Sends from other threads (CrossThreadSend.cpp): answers those queued for
// the window (all when null) with WindowGone; dispatches those waiting.
void AnswerQueuedSends(ThreadContext& thread, HWND hwnd);
bool DispatchIncomingSends(ThreadContext& thread);

// Posted messages (MessageQueue.cpp).
void DrainPostRing(ThreadContext& thread);
void PurgePosted(ThreadContext& thread, HWND hwnd);
bool RetrieveMessage(ThreadContext& thread, MSG& message, HWND filter, UINT first, UINT last, UINT remove);
bool HasQueuedWork(ThreadContext& thread);

// Timers (Timers.cpp).
void PurgeTimers(ThreadContext& thread, HWND hwnd);
bool NextTimerMessage(ThreadContext& thread, MSG& message, HWND filter, bool remove);
// The earliest due time of the thread's timers, or UINT64_MAX.
std::uint64_t NextTimerDue(ThreadContext& thread);

// Whether a message for the window passes a retrieval filter.
bool PassesWindowFilter(HWND target, HWND filter);

// Waits for new work (Pump.cpp). A wait that could only end at a deadline on
// a clock that cannot sleep returns at once unless told to block.
void WaitForWork(ThreadContext& thread, bool blockOnVirtualDeadline);

// Marks the calling thread serviced for its lifetime (pumps and waits).
class ServicedScope
{
public:
    explicit ServicedScope(ThreadContext& thread);
    ~ServicedScope();
    ServicedScope(const ServicedScope&) = delete;
    ServicedScope& operator=(const ServicedScope&) = delete;

private:
    ThreadContext& m_thread;
};
} // namespace wl::detail

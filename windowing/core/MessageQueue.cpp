/*
 * Carries messages from their senders to window procedures, one queue per thread. A post from
 * another thread goes into the receiver's ring and is followed by a wake; the receiver moves ring
 * entries to its posted list before it searches that list. RetrieveMessage picks the next message
 * for PeekMessage, which tries once, and for GetMessage, which waits and tries again. Both then
 * record the message for GetMessagePos and GetMessageTime, and the caller hands it to
 * DispatchMessage. WM_QUIT is not a queue entry but a flag on the thread.
 */
#include "windowing/core/MessageQueue.h"

#include "windowing/core/Backend.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PaintInternals.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"

namespace wl
{
namespace
{
// Both bounds zero mean no filter; otherwise both ends are included, so 0x0100 to 0x0109 passes
// 0x0100 and 0x0109 but not 0x0111.
bool InFilterRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsLiveWindowOf(detail::ThreadContext& thread, HWND hwnd)
{
    return detail::Layer().table.Find(detail::IdFromHandle(hwnd)) == &thread;
}

void ReportPurge(detail::ThreadContext& thread, const MSG& message)
{
    IMessageSpy* const spy = detail::Layer().spy.load(std::memory_order_acquire);
    if (spy != nullptr)
    {
        spy->OnPurged(DispatchRecord{thread.threadId, message.hwnd, std::string(), message.message,
                                     message.wParam, message.lParam, MessageKind::Posted, thread.depth});
    }
}

// Judges by the number alone, as a MSG does not say where it came from: a WM_TIMER that was posted
// by hand also counts as Timer.
MessageKind KindOf(UINT message)
{
    if (message == WM_TIMER)
    {
        return MessageKind::Timer;
    }
    if (message == WM_PAINT)
    {
        return MessageKind::Paint;
    }
    // The hover and leave messages have numbers outside the mouse range, so they are tested by
    // name.
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
        (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSEHOVER ||
        message == WM_MOUSELEAVE)
    {
        return MessageKind::Input;
    }
    return MessageKind::Posted;
}

// Runs for peeked messages too, even those left in the queue, so GetMessagePos and GetMessageTime
// then answer for the peeked one.
void Retrieved(detail::ThreadContext& thread, MSG& message)
{
    // Input messages keep the pointer of their event.
    Backend* const backend = detail::Layer().backend.load();
    if (KindOf(message.message) != MessageKind::Input)
    {
        message.pt = backend != nullptr ? backend->QueryPointer().position : POINT{};
    }
    thread.lastMessage = message;
}
} // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    detail::ThreadContext& self = detail::CurrentThread();
    const MSG posted{hwnd, message, wParam, lParam, static_cast<DWORD>(detail::Now()), POINT{}};
    // A null window addresses the calling thread itself; such a message is retrieved but
    // DispatchMessage ignores it.
    detail::ThreadContext* const target =
        hwnd == nullptr ? &self : detail::Layer().table.Find(detail::IdFromHandle(hwnd));
    if (target == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (target == &self)
    {
        // Keeps the order with posts that other threads made earlier.
        if (self.ring != nullptr)
        {
            detail::DrainPostRing(self);
        }
        self.posted.push_back(posted);
        return 1;
    }
    if (target->servicing.load() == 0)
    {
        SetLastError(ERROR_NOT_READY);
        return 0;
    }
    // A full ring fails the post at once instead of waiting for the receiver.
    if (!target->ring->TryPush(posted))
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }
    // Must follow the push, so that the woken thread finds the message.
    target->Wake();
    return 1;
}

// Since this is a flag, a second call before retrieval only replaces the exit code.
void PostQuitMessage(int exitCode)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    thread.quitPosted = true;
    thread.quitCode = exitCode;
}

BOOL PeekMessage(MSG* message, HWND hwnd, UINT first, UINT last, UINT remove)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    MSG found;
    if (!detail::RetrieveMessage(thread, found, hwnd, first, last, remove))
    {
        return 0;
    }
    Retrieved(thread, found);
    if (message != nullptr)
    {
        *message = found;
    }
    return 1;
}

BOOL GetMessage(MSG* message, HWND hwnd, UINT first, UINT last)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    detail::ServicedScope serviced(thread);
    MSG found;
    // Being woken does not mean a message matches: the filter may reject what arrived, or only a
    // sent message was handled.
    while (!detail::RetrieveMessage(thread, found, hwnd, first, last, PM_REMOVE))
    {
        detail::WaitForWork(thread, true);
    }
    Retrieved(thread, found);
    if (message != nullptr)
    {
        *message = found;
    }
    return found.message == WM_QUIT ? 0 : 1;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
    {
        return 0;
    }
    // Keeps the record alive after the lock is dropped, since the procedure runs without the lock
    // and may destroy its own window.
    std::shared_ptr<detail::WindowRecord> window;
    {
        std::lock_guard lock(detail::Layer().lock);
        detail::WindowRecord* const record = detail::FindLocked(message->hwnd);
        if (record == nullptr || record->thread != &detail::CurrentThread())
        {
            return 0;
        }
        window = detail::KeepAlive(record);
    }
    return detail::CallProcedure(window, message->message, message->wParam, message->lParam,
                                 KindOf(message->message));
}

BOOL WaitMessage()
{
    detail::ThreadContext& thread = detail::CurrentThread();
    detail::ServicedScope serviced(thread);
    detail::WaitForWork(thread, false);
    return 1;
}

// Each coordinate is cut to 16 bits, so (-1, 5) gives 0x0005FFFF; callers must read the halves
// back as signed.
DWORD GetMessagePos()
{
    const POINT pt = detail::CurrentThread().lastMessage.pt;
    return static_cast<DWORD>(MAKELPARAM(pt.x, pt.y));
}

LONG GetMessageTime()
{
    return static_cast<LONG>(detail::CurrentThread().lastMessage.time);
}
} // namespace wl

namespace wl::detail
{
void DrainPostRing(ThreadContext& thread)
{
    if (thread.ring == nullptr)
    {
        return;
    }
    MSG message;
    while (thread.ring->TryPop(message))
    {
        thread.posted.push_back(message);
    }
}

void PurgePosted(ThreadContext& thread, HWND hwnd)
{
    // Posts still in the ring would otherwise survive the purge and reach the list later.
    DrainPostRing(thread);
    for (auto it = thread.posted.begin(); it != thread.posted.end();)
    {
        if (it->hwnd == hwnd)
        {
            ReportPurge(thread, *it);
            it = thread.posted.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// The filter -1 takes only messages without a window. Any other handle takes messages for that
// window and its descendants, found by walking up the parents from the target.
bool PassesWindowFilter(HWND target, HWND filter)
{
    if (filter == nullptr)
    {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(std::intptr_t{-1}))
    {
        return target == nullptr;
    }
    std::lock_guard lock(Layer().lock);
    for (const WindowRecord* window = FindLocked(target); window != nullptr; window = window->parent)
    {
        if (window->handle == filter)
        {
            return true;
        }
    }
    return false;
}

// Stops at the first source that has a match, so the order of the steps is the priority of the
// messages. Paint and timer messages come last and are looked for only when nothing before them
// matched.
bool RetrieveMessage(ThreadContext& thread, MSG& message, HWND filter, UINT first, UINT last, UINT remove)
{
    ProcessPendingDestroys(thread);
    ApplyForeignEvents(thread);
    // Comes before the drain because the procedures run here may post messages, which this same
    // pass should see.
    DispatchIncomingSends(thread);
    DrainPostRing(thread);
    for (auto it = thread.posted.begin(); it != thread.posted.end();)
    {
        // The window can go between post and retrieval; such messages are dropped whatever the
        // filter says.
        if (it->hwnd != nullptr && !IsLiveWindowOf(thread, it->hwnd))
        {
            ReportPurge(thread, *it);
            it = thread.posted.erase(it);
            continue;
        }
        if (PassesWindowFilter(it->hwnd, filter) && InFilterRange(it->message, first, last))
        {
            message = *it;
            if ((remove & PM_REMOVE) != 0)
            {
                thread.posted.erase(it);
            }
            return true;
        }
        ++it;
    }
    if (NextInputMessage(thread, message, filter, first, last, remove))
    {
        return true;
    }
    // The list must be empty, not just without a match: a posted message that the filter rejects
    // still holds WM_QUIT back.
    if (thread.quitPosted && thread.posted.empty() && InFilterRange(WM_QUIT, first, last))
    {
        message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(thread.quitCode), 0, static_cast<DWORD>(Now()),
                      POINT{}};
        // Without PM_REMOVE the flag stays, and the next retrieval finds WM_QUIT again.
        if ((remove & PM_REMOVE) != 0)
        {
            thread.quitPosted = false;
        }
        return true;
    }
    if (InFilterRange(WM_PAINT, first, last) &&
        NextPaintMessage(thread, message, filter, (remove & PM_REMOVE) != 0))
    {
        return true;
    }
    return InFilterRange(WM_TIMER, first, last) &&
           NextTimerMessage(thread, message, filter, (remove & PM_REMOVE) != 0);
}

bool HasQueuedWork(ThreadContext& thread)
{
    {
        // The mutex covers the two lists tested here and is released before the ring is drained.
        std::lock_guard lock(thread.mutex);
        if (!thread.sent.empty() || !thread.pendingDestroys.empty())
        {
            return true;
        }
    }
    DrainPostRing(thread);
    return !thread.posted.empty() || thread.quitPosted || HasPendingInput() || NextTimerDue(thread) <= Now();
}
} // namespace wl::detail

/*
 * Carries a message to a window's procedure and brings back its answer, whichever thread owns the
 * window. A send within one thread calls the procedure directly. A send to another thread puts a
 * shared record in the receiver's queue, wakes it and waits, running sends addressed to the
 * waiting thread meanwhile. The receiver takes records out through DispatchIncomingSends, or
 * answers them unrun through AnswerQueuedSends. The receiver's mutex guards both its queue and the
 * state of each record sent to it.
 */
#include "windowing/core/Backend.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"

#include <algorithm>
#include <limits>

namespace wl
{
namespace
{
std::shared_ptr<detail::WindowRecord> OwnLiveWindow(detail::ThreadContext& thread, HWND hwnd)
{
    // The lookup and KeepAlive share one hold of the layer lock, so the record cannot go between
    // them. The owning pointer then lets the caller run the procedure with no lock held.
    std::lock_guard lock(detail::Layer().lock);
    detail::WindowRecord* const record = detail::FindLocked(hwnd);
    if (record == nullptr || record->thread != &thread)
    {
        return nullptr;
    }
    return detail::KeepAlive(record);
}

// Turns a status into the thread's last error and passes it through, so a return can be written in
// one line. Delivered leaves the last error as it was.
SendStatus Finish(SendStatus status)
{
    switch (status)
    {
    case SendStatus::Delivered:
        break;
    case SendStatus::WindowGone:
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        break;
    case SendStatus::NotServiced:
        SetLastError(ERROR_NOT_READY);
        break;
    case SendStatus::TimedOut:
        SetLastError(ERROR_TIMEOUT);
        break;
    }
    return status;
}
} // namespace

SendStatus SendMessageWithStatus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                                 LRESULT* result)
{
    LRESULT ignored = 0;
    LRESULT& answer = result != nullptr ? *result : ignored;
    // Cleared before the first early return, so a refused send leaves 0 and not the caller's old
    // value.
    answer = 0;
    detail::ThreadContext& self = detail::CurrentThread();
    if (self.realtime.load())
    {
        detail::Misuse(ERROR_ACCESS_DENIED);
        return SendStatus::NotServiced;
    }
    detail::ThreadContext* const target = detail::Layer().table.Find(detail::IdFromHandle(hwnd));
    if (target == nullptr)
    {
        return Finish(SendStatus::WindowGone);
    }
    // A thread's own window needs no queue, and timeoutMs plays no part on this path.
    if (target == &self)
    {
        const auto window = OwnLiveWindow(self, hwnd);
        if (window == nullptr)
        {
            return Finish(SendStatus::WindowGone);
        }
        answer = detail::CallProcedure(window, message, wParam, lParam, MessageKind::Sent);
        return SendStatus::Delivered;
    }

    auto sent = std::make_shared<detail::SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = &self;
    // Serviced before the message can reach the receiver, which may send back
    // at once.
    detail::ServicedScope serviced(self);
    {
        std::lock_guard lock(target->mutex);
        // Looked up again under the queue's lock: a destroy takes the window
        // out of the table before it answers the sends queued for it under
        // this lock, so a send queued here is either answered by it or sees
        // the window gone.
        if (!target->alive || detail::Layer().table.Find(detail::IdFromHandle(hwnd)) != target)
        {
            return Finish(SendStatus::WindowGone);
        }
        // A receiver that is not servicing sends is refused at once, even with an INFINITE
        // timeout, instead of being waited for.
        if (target->servicing.load() == 0)
        {
            return Finish(SendStatus::NotServiced);
        }
        target->sent.push_back(sent);
    }
    target->Wake();

    const std::uint64_t start = detail::Now();
    const std::uint64_t deadline =
        timeoutMs == INFINITE ? std::numeric_limits<std::uint64_t>::max() : start + timeoutMs;
    for (;;)
    {
        // Two threads sending to each other would both wait for good if neither ran the other's
        // message here. It runs before target->mutex is taken, as the procedures it calls may send
        // in turn.
        detail::DispatchIncomingSends(self);
        {
            std::lock_guard lock(target->mutex);
            if (sent->state == detail::SentMessage::State::Done)
            {
                answer = sent->result;
                return Finish(sent->status);
            }
            const std::uint64_t now = detail::Now();
            // Only a send still in the queue can be withdrawn; once Running, its answer is waited
            // for. With a timeout of 50 ms, a message started at 49 ms that runs for 200 ms still
            // ends as Delivered. Done is tested first, so an answer that is ready wins over an
            // expired deadline.
            if (now >= deadline && sent->state == detail::SentMessage::State::Queued)
            {
                target->sent.erase(std::remove(target->sent.begin(), target->sent.end(), sent),
                                   target->sent.end());
                return Finish(SendStatus::TimedOut);
            }
        }
        int timeout = -1;
        Backend* const backend = detail::Layer().backend.load();
        const std::uint64_t now = detail::Now();
        if (deadline != std::numeric_limits<std::uint64_t>::max() &&
            (backend == nullptr || backend->CanSleepUntil()) && now < deadline)
        {
            // Capped at a minute, which keeps the cast to int in range. A 90000 ms timeout waits
            // up to 60000 ms, then the rest on a later pass.
            timeout = static_cast<int>(std::min<std::uint64_t>(deadline - now, 1000 * 60));
        }
        self.Wait(timeout);
    }
}

// The status is dropped, so a 0 may be the procedure's answer or a failed send;
// SendMessageWithStatus tells them apart.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    SendMessageWithStatus(hwnd, message, wParam, lParam, INFINITE, &result);
    return result;
}
} // namespace wl

namespace wl::detail
{
bool DispatchIncomingSends(ThreadContext& thread)
{
    bool dispatched = false;
    for (;;)
    {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(thread.mutex);
            if (thread.sent.empty())
            {
                return dispatched;
            }
            // Taken out and marked Running under one lock, so the sender's timeout finds it either
            // still queued or already started. The lock is released before the procedure runs.
            sent = thread.sent.front();
            thread.sent.pop_front();
            sent->state = SentMessage::State::Running;
        }
        const auto window = OwnLiveWindow(thread, sent->hwnd);
        LRESULT result = 0;
        if (window != nullptr)
        {
            result = CallProcedure(window, sent->message, sent->wParam, sent->lParam, MessageKind::Sent);
        }
        {
            // The sender is woken before it can see the answer, so that it
            // never ends while its context is still being touched.
            std::lock_guard lock(thread.mutex);
            sent->result = result;
            sent->status = window != nullptr ? SendStatus::Delivered : SendStatus::WindowGone;
            sent->state = SentMessage::State::Done;
            sent->sender->Wake();
        }
        dispatched = true;
    }
}

// Answers the sends queued for one window, or the whole queue when hwnd is null, without running
// them. The local shared pointer of each waiting sender keeps its record alive after the erase.
void AnswerQueuedSends(ThreadContext& thread, HWND hwnd)
{
    std::lock_guard lock(thread.mutex);
    for (auto it = thread.sent.begin(); it != thread.sent.end();)
    {
        if (hwnd == nullptr || (*it)->hwnd == hwnd)
        {
            (*it)->status = SendStatus::WindowGone;
            (*it)->state = SentMessage::State::Done;
            (*it)->sender->Wake();
            it = thread.sent.erase(it);
        }
        else
        {
            ++it;
        }
    }
}
} // namespace wl::detail

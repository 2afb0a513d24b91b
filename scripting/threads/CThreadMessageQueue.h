#pragma once

#include "scripting/binding/AngelScript.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace AngelScript
{
class CScriptAny;
}

namespace Orvik::AngelScriptEngine
{
// The messages one side of a script thread sends the other, in arrival
// order. A message is copied when it is sent: the two threads never touch
// the same "any", whose value has no lock. The queue holds a bounded number
// of messages and string bytes; a sender to a full queue waits for room.
// Interrupting the queue wakes every waiter and makes every later wait
// return at once.
class CThreadMessageQueue
{
public:
    using Clock = std::chrono::steady_clock;

    CThreadMessageQueue() = default;
    CThreadMessageQueue(const CThreadMessageQueue&) = delete;
    CThreadMessageQueue& operator=(const CThreadMessageQueue&) = delete;
    ~CThreadMessageQueue() { Clear(); }

    // A copy of a message to send, made under the engine's execution lock.
    struct SMessage
    {
        CScriptAny* message;
        std::size_t bytes;
    };
    static SMessage Copy(asIScriptEngine& engine, const CScriptAny& message);

    // Queues the copy, waiting while the queue is full until there is room,
    // the deadline (none: no limit), an interrupt or the stop flag of the
    // waiting thread (looked at in short slices). False when it was not
    // queued: then, or when it can never fit, the copy is still the caller's.
    bool Push(SMessage message, std::optional<Clock::time_point> deadline, const std::atomic<bool>* stop = nullptr);
    // The first message with its reference, waiting until it comes, until
    // the deadline (none: no limit), until an interrupt or until the stop
    // flag of the waiting thread is set (looked at in short slices); null then.
    CScriptAny* Pop(std::optional<Clock::time_point> deadline, const std::atomic<bool>* stop = nullptr);
    void Clear();
    void Interrupt();
    // Reports every message to the garbage collector.
    void EnumReferences(asIScriptEngine& engine);

private:
    // Waits on the condition until ready, the deadline, an interrupt or the
    // stop flag; answers ready().
    template <class Ready>
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, Ready ready,
                 std::optional<Clock::time_point> deadline, const std::atomic<bool>* stop);

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_room;

    std::deque<SMessage> m_messages;
    std::size_t m_bytes = 0;
    bool m_interrupted = false;
};
} // namespace Orvik::AngelScriptEngine

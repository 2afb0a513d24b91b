/*
 * Passes script values between threads in order of arrival, bounded by both number and bytes. Push
 * waits for room and Pop for a message, both through WaitFor, under one mutex that also guards the
 * byte total and the interrupt flag. A reference travels with each message: a successful Push
 * takes it over, Pop hands it to the caller and Clear releases it, while a refused Push leaves it
 * with the caller.
 */
#include "scripting/threads/CThreadMessageQueue.h"

#include "scripting/guards/ScriptLimits.h"

#include <scriptany.h>

#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The add-on keeps the stored object of an "any" protected.
struct SAnyValue : CScriptAny
{
    // The member pointer has the type of the base class, so it applies to a plain CScriptAny; no
    // SAnyValue is ever created.
    static const void* Object(const CScriptAny& any) { return (any.*(&SAnyValue::value)).valueObj; }
};

// What a message holds: the "any" and the bytes of a string in it.
std::size_t MessageBytes(asIScriptEngine& engine, const CScriptAny& message)
{
    std::size_t bytes = sizeof(CScriptAny);
    const asITypeInfo* type = engine.GetTypeInfoById(message.GetTypeId());
    // A string of 10 bytes counts sizeof(CScriptAny) + 10; any other value counts the fixed size
    // alone.
    if (type != nullptr && std::string(type->GetName()) == "string")
    {
        bytes += static_cast<const std::string*>(SAnyValue::Object(message))->size();
    }
    return bytes;
}
} // namespace

CThreadMessageQueue::SMessage CThreadMessageQueue::Copy(asIScriptEngine& engine, const CScriptAny& message)
{
    // Made before the queue's mutex is taken: it may run the collector,
    // which enumerates the queue.
    auto* copy = new CScriptAny(&engine);
    copy->CopyFrom(&message);
    return {copy, MessageBytes(engine, message)};
}

template <class Ready>
bool CThreadMessageQueue::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                                  Ready ready, std::optional<Clock::time_point> deadline,
                                  const std::atomic<bool>* stop)
{
    // A stopping thread may wait on a queue nobody interrupts.
    constexpr auto kSlice = std::chrono::milliseconds(100);
    while (!ready() && !m_interrupted && (stop == nullptr || !stop->load()))
    {
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline)
        {
            break;
        }
        // With a stop flag and a deadline 250 ms away the waits last about 100, 100 and 50 ms;
        // with neither, only a notification ends the wait.
        Clock::time_point until = stop != nullptr ? now + kSlice : Clock::time_point::max();
        if (deadline && *deadline < until)
        {
            until = *deadline;
        }
        if (until == Clock::time_point::max())
        {
            condition.wait(lock);
        }
        else
        {
            condition.wait_until(lock, until);
        }
    }
    // Asked again, so that a condition met at the deadline or on an interrupt still counts as
    // success.
    return ready();
}

bool CThreadMessageQueue::Push(SMessage message, std::optional<Clock::time_point> deadline,
                               const std::atomic<bool>* stop)
{
    // Such a message would not fit even an empty queue, and without a deadline its sender could
    // wait forever.
    if (message.bytes > kThreadQueueBytes)
    {
        return false;
    }
    {
        std::unique_lock lock(m_mutex);
        const auto room = [this, &message]
        { return m_messages.size() < kThreadQueueMessages && m_bytes + message.bytes <= kThreadQueueBytes; };
        if (!WaitFor(lock, m_room, room, deadline, stop))
        {
            return false;
        }
        m_messages.push_back(message);
        m_bytes += message.bytes;
    }
    m_arrived.notify_one();
    return true;
}

CScriptAny* CThreadMessageQueue::Pop(std::optional<Clock::time_point> deadline, const std::atomic<bool>* stop)
{
    SMessage first{};
    {
        std::unique_lock lock(m_mutex);
        if (!WaitFor(lock, m_arrived, [this] { return !m_messages.empty(); }, deadline, stop))
        {
            return nullptr;
        }
        first = m_messages.front();
        m_messages.pop_front();
        m_bytes -= first.bytes;
    }
    // Wakes every sender, as their messages differ in size and the freed room may suit only some.
    m_room.notify_all();
    return first.message;
}

void CThreadMessageQueue::Clear()
{
    // Released after the mutex is let go, since destroying a message's content may lead back to
    // this queue.
    std::deque<SMessage> messages;
    {
        const std::lock_guard lock(m_mutex);
        messages.swap(m_messages);
        m_bytes = 0;
    }
    m_room.notify_all();
    for (const SMessage& message : messages)
    {
        message.message->Release();
    }
}

void CThreadMessageQueue::Interrupt()
{
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_arrived.notify_all();
    m_room.notify_all();
}

void CThreadMessageQueue::EnumReferences(asIScriptEngine& engine)
{
    const std::lock_guard lock(m_mutex);
    for (const SMessage& message : m_messages)
    {
        engine.GCEnumCallback(message.message);
    }
}
} // namespace Orvik::AngelScriptEngine

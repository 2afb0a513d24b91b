/*
 * Passes "any" values between threads through a queue bounded by message count and bytes. Push
 * copies the value and hands the copy's reference to the queue; Pop hands that reference on to its
 * caller, and Clear drops those left. Waiting in Pop ends with a message, the deadline, the stop
 * flag or Interrupt. As the garbage collector enumerates the queue under m_mutex, copies are made
 * and references released outside that lock.
 */
#include "scripting/CThreadMessageQueue.h"

#include "scripting/ScriptLimits.h"

#include <scriptany.h>

#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The add-on keeps the stored object of an "any" protected.
struct SAnyValue : CScriptAny
{
    // Named through the derived type, the protected member gives a pointer to member of
    // CScriptAny, which works on a plain CScriptAny.
    static const void* Object(const CScriptAny& any) { return (any.*(&SAnyValue::value)).valueObj; }
};

// What a message holds: the "any" and the bytes of a string in it.
std::size_t MessageBytes(asIScriptEngine& engine, const CScriptAny& message)
{
    // Values other than a string count as the bare "any", whatever they refer to.
    std::size_t bytes = sizeof(CScriptAny);
    const asITypeInfo* type = engine.GetTypeInfoById(message.GetTypeId());
    if (type != nullptr && std::string(type->GetName()) == "string")
    {
        bytes += static_cast<const std::string*>(SAnyValue::Object(message))->size();
    }
    return bytes;
}
} // namespace

bool CThreadMessageQueue::Push(asIScriptEngine& engine, const CScriptAny* message)
{
    if (message == nullptr)
    {
        return true;
    }
    const std::size_t bytes = MessageBytes(engine, *message);
    // Making the copy may run the collector, which enumerates this queue.
    auto* copy = new CScriptAny(&engine);
    copy->CopyFrom(message);
    {
        const std::lock_guard lock(m_mutex);
        if (m_messages.size() < kThreadQueueMessages && m_bytes + bytes <= kThreadQueueBytes)
        {
            m_messages.push_back({copy, bytes});
            m_bytes += bytes;
            copy = nullptr;
        }
    }
    // Still set only when the queue was full: the copy's one reference is then dropped here.
    if (copy != nullptr)
    {
        copy->Release();
        return false;
    }
    m_arrived.notify_one();
    return true;
}

CScriptAny* CThreadMessageQueue::Pop(std::optional<Clock::time_point> deadline, const std::atomic<bool>* stop)
{
    // A stopping thread may wait on a queue nobody interrupts.
    constexpr auto kSlice = std::chrono::milliseconds(100);
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_messages.empty() || m_interrupted; };
    while (!ready() && (stop == nullptr || !stop->load()))
    {
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline)
        {
            break;
        }
        // With a stop flag the wait is cut into slices: a deadline 250 ms away is waited for in
        // steps of 100, 100 and 50 ms.
        Clock::time_point until = stop != nullptr ? now + kSlice : Clock::time_point::max();
        if (deadline && *deadline < until)
        {
            until = *deadline;
        }
        if (until == Clock::time_point::max())
        {
            m_arrived.wait(lock);
        }
        else
        {
            m_arrived.wait_until(lock, until);
        }
    }
    // A message that is there is returned even after an interrupt or a stop.
    if (m_messages.empty())
    {
        return nullptr;
    }
    const SMessage first = m_messages.front();
    m_messages.pop_front();
    m_bytes -= first.bytes;
    return first.message;
}

void CThreadMessageQueue::Clear()
{
    std::deque<SMessage> messages;
    {
        const std::lock_guard lock(m_mutex);
        messages.swap(m_messages);
        m_bytes = 0;
    }
    // Outside the lock, since destroying a value may run code that comes back to this queue.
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
    // Wakes all waiters, while Push wakes one, as one message serves one Pop.
    m_arrived.notify_all();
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

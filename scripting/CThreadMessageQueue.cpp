#include "scripting/CThreadMessageQueue.h"

#include <scriptany.h>

namespace Orvik::AngelScriptEngine
{
void CThreadMessageQueue::Push(asIScriptEngine& engine, const CScriptAny* message)
{
    if (message == nullptr)
    {
        return;
    }
    auto* copy = new CScriptAny(&engine);
    copy->CopyFrom(message);
    {
        const std::lock_guard lock(m_mutex);
        m_messages.push_back(copy);
    }
    m_arrived.notify_one();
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
    if (m_messages.empty())
    {
        return nullptr;
    }
    CScriptAny* message = m_messages.front();
    m_messages.pop_front();
    return message;
}

void CThreadMessageQueue::Clear()
{
    std::deque<CScriptAny*> messages;
    {
        const std::lock_guard lock(m_mutex);
        messages.swap(m_messages);
    }
    for (CScriptAny* message : messages)
    {
        message->Release();
    }
}

void CThreadMessageQueue::Interrupt()
{
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_arrived.notify_all();
}

void CThreadMessageQueue::EnumReferences(asIScriptEngine& engine)
{
    const std::lock_guard lock(m_mutex);
    for (CScriptAny* message : m_messages)
    {
        engine.GCEnumCallback(message);
    }
}
} // namespace Orvik::AngelScriptEngine

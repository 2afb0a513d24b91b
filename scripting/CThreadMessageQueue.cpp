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

CScriptAny* CThreadMessageQueue::Pop(std::optional<Clock::time_point> deadline)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_messages.empty() || m_interrupted; };
    if (deadline)
    {
        m_arrived.wait_until(lock, *deadline, ready);
    }
    else
    {
        m_arrived.wait(lock, ready);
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

/*
 * Passes commands from other threads to one registered drain thread through a queue. Each queued
 * message gets a rising ticket; Drain takes messages from the front, runs them and publishes the
 * ticket, which wakes synchronous senders. The object itself serves as the window handle given to
 * the base class. m_mutex guards the queue, the registration and the tickets.
 */
#include "plugin/CHostThreadInvoker.h"

#include "system/ThreadFunctions.h"

namespace Orvik::Audio::Plugin
{
CHostThreadInvoker::~CHostThreadInvoker()
{
    {
        std::lock_guard lock(m_mutex);
        m_drainRegistered = false;
        m_queue.clear();
    }
    m_handled.notify_all();
    SetWindow(nullptr);
}

void CHostThreadInvoker::RegisterDrain()
{
    {
        // Recorded before SetWindow, so IsLiveWindow already accepts this window once the base has
        // it.
        std::lock_guard lock(m_mutex);
        m_drainRegistered = true;
        m_drainThread = System::CurrentThreadId();
    }
    SetWindow(this);
}

void CHostThreadInvoker::UnregisterDrain()
{
    // Runs every command still registered, those of waiting synchronous
    // callers included, before anyone is released.
    Detach();
    {
        std::lock_guard lock(m_mutex);
        m_drainRegistered = false;
        m_queue.clear();
    }
    m_handled.notify_all();
}

bool CHostThreadInvoker::HasDrain() const
{
    std::lock_guard lock(m_mutex);
    return m_drainRegistered;
}

int CHostThreadInvoker::Drain()
{
    int runs = 0;
    for (;;)
    {
        CMessage message{};
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty() || System::CurrentThreadId() != m_drainThread)
            {
                return runs;
            }
            message = m_queue.front();
            m_queue.pop_front();
        }
        // Runs without m_mutex, which is not recursive: the command may itself post or send.
        HandleInvokeMessage(message.wParam, message.lParam);
        ++runs;
        {
            std::lock_guard lock(m_mutex);
            m_lastHandled = message.ticket;
        }
        m_handled.notify_all();
    }
}

bool CHostThreadInvoker::IsLiveWindow(WindowHandle window)
{
    std::lock_guard lock(m_mutex);
    return window == this && m_drainRegistered;
}

bool CHostThreadInvoker::SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The drain thread runs its own command at once; waiting for a queue that only it empties
    // would never end.
    if (GetWindowThreadId(window) == System::CurrentThreadId())
    {
        return HandleInvokeMessage(wParam, lParam);
    }
    std::unique_lock lock(m_mutex);
    if (!m_drainRegistered)
    {
        return false;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_queue.push_back({wParam, lParam, ticket});
    // A sender with ticket 5 sleeps until m_lastHandled reaches 5 or the drain is gone. The wait
    // gives up the lock meanwhile, so Drain can proceed.
    m_handled.wait(lock, [&] { return m_lastHandled >= ticket || !m_drainRegistered; });
    // Whether the command ran is what the base learns from its registry.
    return true;
}

bool CHostThreadInvoker::PostInvokeMessage(WindowHandle, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard lock(m_mutex);
    if (!m_drainRegistered)
    {
        return false;
    }
    m_queue.push_back({wParam, lParam, m_nextTicket++});
    return true;
}

unsigned CHostThreadInvoker::GetWindowThreadId(WindowHandle)
{
    std::lock_guard lock(m_mutex);
    return m_drainThread;
}
} // namespace Orvik::Audio::Plugin

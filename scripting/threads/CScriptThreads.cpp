/*
 * Keeps a list of running threads, guarded by one mutex, in which each entry holds a counted
 * reference. Add and Remove are its two ends, and both stop methods set m_closing, which nothing
 * here clears, so a closed registry accepts no further thread.
 */
#include "scripting/threads/CScriptThreads.h"

#include "scripting/guards/ScriptLimits.h"
#include "scripting/threads/ASThread.h"

#include <algorithm>

namespace Orvik::AngelScriptEngine
{
CScriptThreads::~CScriptThreads()
{
    StopAll();
}

bool CScriptThreads::Add(ASThread& thread)
{
    const std::lock_guard lock(m_mutex);
    if (m_closing || m_running.size() >= kThreadsPerEngine)
    {
        return false;
    }
    thread.AddRef();
    m_running.push_back(&thread);
    return true;
}

void CScriptThreads::Remove(ASThread& thread)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto found = std::find(m_running.begin(), m_running.end(), &thread);
        if (found == m_running.end())
        {
            return;
        }
        m_running.erase(found);
    }
    // Released outside the mutex, since a last release destroys the thread, which may join it.
    thread.Release();
}

bool CScriptThreads::StopAll()
{
    std::vector<ASThread*> running;
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        // Joining works on a copy with its own references: an ending thread needs m_mutex in
        // Remove.
        running = m_running;
        for (ASThread* thread : running)
        {
            thread->AddRef();
        }
    }
    // Every thread is asked first: one may be waiting for another.
    for (ASThread* thread : running)
    {
        thread->RequestStop();
    }
    // One deadline for all threads, so the waits do not add up.
    const auto deadline = std::chrono::steady_clock::now() + kThreadStopWait;
    bool allEnded = true;
    for (ASThread* thread : running)
    {
        // Join stands first so that it still runs after an earlier thread failed to end.
        allEnded = thread->Join(deadline) && allEnded;
        thread->Release();
    }
    return allEnded;
}

void CScriptThreads::RequestStopAll()
{
    const std::lock_guard lock(m_mutex);
    m_closing = true;
    for (ASThread* thread : m_running)
    {
        thread->RequestStop();
    }
}
} // namespace Orvik::AngelScriptEngine

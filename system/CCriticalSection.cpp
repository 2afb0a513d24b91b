/*
 * Wraps a recursive mutex and records its holder and depth beside it, so that a destructor run by
 * the holding thread can undo each hold.
 */
#include "system/CCriticalSection.h"

namespace Orvik::System
{
CCriticalSection::~CCriticalSection()
{
    // Only the holder itself can find its own id here.
    if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
    {
        while (m_depth > 0)
        {
            Unlock();
        }
    }
}

bool CCriticalSection::TryLock()
{
    if (!m_mutex.try_lock())
    {
        return false;
    }
    Enter();
    return true;
}

void CCriticalSection::Lock()
{
    m_mutex.lock();
    Enter();
}

void CCriticalSection::Unlock()
{
    // The owner is cleared while the mutex is still held; afterwards another thread may already
    // have stored its own id.
    if (--m_depth == 0)
    {
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
    }
    m_mutex.unlock();
}

void CCriticalSection::Enter()
{
    if (m_depth++ == 0)
    {
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
}
} // namespace Orvik::System

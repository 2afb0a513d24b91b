/*
 * Under one mutex, Set leaves a flag and Wait takes it, so a Set made before the wait is kept, and
 * several count as one.
 */
#include "system/CWaitableEvent.h"

#include "system/platform/ThreadTimedWait.h"

namespace Orvik::System
{
CWaitableEvent::CWaitableEvent(bool initialState) : m_state(initialState) {}

bool CWaitableEvent::Set()
{
    std::lock_guard lock(m_mutex);
    m_state = true;
    m_condition.notify_one();
    return true;
}

bool CWaitableEvent::Wait(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    if (!WaitForStateSet(m_condition, lock, m_state, milliseconds))
    {
        return false;
    }
    // Cleared under the mutex, so no second waiter takes the same Set.
    m_state = false;
    return true;
}
} // namespace Orvik::System

/*
 * Guards one boolean with a mutex: Set changes it and notifies under the lock that Wait takes, so
 * a waiter cannot miss a change between checking and sleeping.
 */
#include "system/CEvent.h"

#include "system/platform/ThreadTimedWait.h"

namespace Orvik::System
{
CEvent::CEvent(bool initialState) : m_state(initialState) {}

bool CEvent::Set()
{
    std::lock_guard lock(m_mutex);
    m_state = true;
    m_condition.notify_all();
    return true;
}

bool CEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_state = false;
    return true;
}

bool CEvent::Wait(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    return WaitForStateSet(m_condition, lock, m_state, milliseconds);
}
} // namespace Orvik::System

/*
 * Keeps a table of simulated native windows and a queue of their changes. Moving or destroying a
 * known window queues an event, which waits until the events are taken; creation queues none. One
 * mutex guards both containers and the id counter.
 */
#include "gui/platform/headless/FakeForeignWindows.h"

namespace wl::headless
{
std::uint64_t FakeForeignWindows::Create(RECT rect)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_next++;
    m_windows[id] = rect;
    return id;
}

void FakeForeignWindows::Move(std::uint64_t nativeId, RECT rect)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    // An unknown id is ignored and leaves no event.
    if (found != m_windows.end())
    {
        found->second = rect;
        m_events.push_back(ForeignEvent{ForeignEvent::Type::Moved, nativeId, rect});
    }
}

void FakeForeignWindows::Destroy(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    if (m_windows.erase(nativeId) != 0)
    {
        m_events.push_back(ForeignEvent{ForeignEvent::Type::Destroyed, nativeId, RECT{}});
    }
}

bool FakeForeignWindows::Find(std::uint64_t nativeId, RECT& rect)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found == m_windows.end())
    {
        return false;
    }
    rect = found->second;
    return true;
}

void FakeForeignWindows::TakeEvents(std::vector<ForeignEvent>& events)
{
    std::lock_guard lock(m_mutex);
    // Appends after the caller's existing entries; the clear below makes each event arrive once.
    events.insert(events.end(), m_events.begin(), m_events.end());
    m_events.clear();
}

void FakeForeignWindows::Reset()
{
    std::lock_guard lock(m_mutex);
    // The id counter keeps running, so an old id cannot match a later window.
    m_windows.clear();
    m_events.clear();
}
} // namespace wl::headless

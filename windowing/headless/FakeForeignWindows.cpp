/*
 * Keeps a table of simulated native windows and two logs: events waiting for the layer and keys
 * forwarded to the windows. Moving or destroying a window changes the table and queues an event
 * under the same lock, so a reader sees both or neither. Creation and activation queue nothing and
 * show only through a lookup.
 */
#include "windowing/headless/FakeForeignWindows.h"

namespace wl::headless
{
std::uint64_t FakeForeignWindows::Create(RECT rect)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_next++;
    m_windows[id] = Window{rect, false};
    return id;
}

void FakeForeignWindows::Move(std::uint64_t nativeId, RECT rect)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found != m_windows.end())
    {
        found->second.rect = rect;
        m_events.push_back(ForeignEvent{ForeignEvent::Type::Moved, nativeId, rect});
    }
}

void FakeForeignWindows::Destroy(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    // Destroying an unknown or already destroyed window queues nothing, so each window ends with
    // one event at most.
    if (m_windows.erase(nativeId) != 0)
    {
        m_events.push_back(ForeignEvent{ForeignEvent::Type::Destroyed, nativeId, RECT{}});
    }
}

void FakeForeignWindows::SetActive(std::uint64_t nativeId, bool active)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found != m_windows.end())
    {
        found->second.active = active;
    }
}

bool FakeForeignWindows::Find(std::uint64_t nativeId, ForeignInfo& info)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found == m_windows.end())
    {
        return false;
    }
    info.rect = found->second.rect;
    info.topLevel = nativeId;
    info.active = found->second.active;
    return true;
}

void FakeForeignWindows::TakeEvents(std::vector<ForeignEvent>& events)
{
    std::lock_guard lock(m_mutex);
    // Appends to what the caller already holds, then empties the queue, so an event is handed out
    // once.
    events.insert(events.end(), m_events.begin(), m_events.end());
    m_events.clear();
}

void FakeForeignWindows::RecordForwardedKey(std::uint64_t nativeId, const KeyEvent& key)
{
    std::lock_guard lock(m_mutex);
    // Keys for a window that is gone are dropped.
    if (m_windows.count(nativeId) != 0)
    {
        m_forwarded.push_back(ForwardedKey{nativeId, key});
    }
}

std::vector<ForwardedKey> FakeForeignWindows::ForwardedKeys()
{
    std::lock_guard lock(m_mutex);
    return m_forwarded;
}

// The id counter runs on, so ids from before a reset are not reused.
void FakeForeignWindows::Reset()
{
    std::lock_guard lock(m_mutex);
    m_windows.clear();
    m_events.clear();
    m_forwarded.clear();
}
} // namespace wl::headless

#include "scripting/CScriptQuarantine.h"

#include "scripting/ScriptLimits.h"

#include <iterator>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<bool> g_switchedOff{false};
} // namespace

void CScriptQuarantine::SwitchOffForTests(bool off)
{
    g_switchedOff.store(off);
}

CScriptQuarantine::~CScriptQuarantine()
{
    for (const SEntry& entry : m_entries)
    {
        entry.release(entry.memory, true);
    }
}

CScriptQuarantine::SEntry CScriptQuarantine::TakeOldest()
{
    const SEntry entry = m_entries.front();
    m_entries.pop_front();
    if (entry.begin != 0)
    {
        m_ranges.erase(entry.begin);
    }
    m_bytes.fetch_sub(entry.bytes, std::memory_order_relaxed);
    m_empty.store(m_entries.empty(), std::memory_order_relaxed);
    return entry;
}

void CScriptQuarantine::Keep(void* memory, std::size_t bytes, TRelease release, const void* begin,
                             std::size_t rangeBytes)
{
    if (bytes > kQuarantineBytes || g_switchedOff.load(std::memory_order_relaxed))
    {
        // Never kept: it would be the oldest at once.
        release(memory, false);
        return;
    }
    std::vector<SEntry> evicted;
    {
        const std::lock_guard lock(m_mutex);
        // The oldest go to make room within the bound.
        while (m_bytes.load(std::memory_order_relaxed) + bytes > kQuarantineBytes)
        {
            evicted.push_back(TakeOldest());
        }
        const auto first = reinterpret_cast<std::uintptr_t>(begin);
        const bool ranged =
            begin != nullptr && rangeBytes != 0 && m_ranges.emplace(first, first + rangeBytes).second;
        m_entries.push_back({memory, bytes, release, ranged ? first : 0});
        m_empty.store(false, std::memory_order_relaxed);
        m_bytes.fetch_add(bytes, std::memory_order_relaxed);
    }
    for (const SEntry& entry : evicted)
    {
        entry.release(entry.memory, false);
    }
}

bool CScriptQuarantine::Holds(const void* address) const
{
    if (m_empty.load(std::memory_order_relaxed))
    {
        return false;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const std::lock_guard lock(m_mutex);
    auto after = m_ranges.upper_bound(at);
    return after != m_ranges.begin() && at < std::prev(after)->second;
}

void CScriptQuarantine::Empty()
{
    for (;;)
    {
        std::deque<SEntry> entries;
        {
            const std::lock_guard lock(m_mutex);
            if (m_entries.empty())
            {
                return;
            }
            entries.swap(m_entries);
            m_ranges.clear();
            m_bytes.store(0, std::memory_order_relaxed);
            m_empty.store(true, std::memory_order_relaxed);
        }
        for (const SEntry& entry : entries)
        {
            entry.release(entry.memory, false);
        }
    }
}
} // namespace Orvik::AngelScriptEngine

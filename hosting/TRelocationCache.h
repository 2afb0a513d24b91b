#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/CCharStringHash.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace Orvik::Audio::PluginHost
{
// Remembers where missing module paths were found: a least-recently-used
// map from the path as stored (exact bytes) to the path found, holding at
// most Capacity + Elasticity entries before it prunes back to Capacity (a
// capacity of 0 never prunes). Every operation takes the cache's mutex, so
// any thread may use it.
template <std::size_t Capacity, std::size_t Elasticity = 0> class TRelocationCache
{
public:
    // Copies the value into found and makes the entry the most recent; false,
    // with found unchanged, when the key is absent.
    bool TryGet(const Core::CCharString& key, Core::CCharString& found)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto entry = m_index.find(key);
        if (entry == m_index.end())
        {
            return false;
        }
        m_recency.splice(m_recency.begin(), m_recency, entry->second);
        found = entry->second->second;
        return true;
    }

    // Adds or replaces the entry, which becomes the most recent.
    void Insert(const Core::CCharString& key, Core::CCharString value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto entry = m_index.find(key);
        if (entry != m_index.end())
        {
            entry->second->second = std::move(value);
            m_recency.splice(m_recency.begin(), m_recency, entry->second);
            return;
        }
        m_recency.emplace_front(key, std::move(value));
        m_index.emplace(key, m_recency.begin());
        Prune();
    }

    std::size_t GetCount() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_index.size();
    }

private:
    using CEntries = std::list<std::pair<Core::CCharString, Core::CCharString>>;

    // Under the lock: drops the least recently used entries beyond the
    // capacity once the count exceeds capacity + elasticity.
    std::size_t Prune()
    {
        const std::size_t count = m_index.size();
        if (Capacity == 0 || count <= Capacity + Elasticity)
        {
            return 0;
        }
        std::size_t removed = 0;
        while (m_index.size() > Capacity)
        {
            m_index.erase(m_recency.back().first);
            m_recency.pop_back();
            ++removed;
        }
        return removed;
    }

    mutable std::mutex m_lock;
    CEntries m_recency;
    std::unordered_map<Core::CCharString, typename CEntries::iterator, CoreUtilities::CCharStringHash>
        m_index;
};
} // namespace Orvik::Audio::PluginHost

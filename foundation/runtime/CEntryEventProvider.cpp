/*
 * Passes an entry to the ordinary listeners, then to those whose prefix begins its name.
 * Registering fills three indexes that must agree: listeners by prefix, registrations by listener,
 * and a count per prefix length. Removal updates all three, and Notify walks the lengths to choose
 * its look-ups.
 */
#include "foundation/runtime/CEntryEventProvider.h"

#include <cstring>
#include <vector>

namespace Orvik::Runtime
{
void CEntryEventProvider::AddPrefixListener(const char* prefix, Listener* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    // A null prefix counts as the empty one, which begins every name.
    const Prefixes::iterator found = m_prefixes.try_emplace(prefix != nullptr ? prefix : "").first;
    found->second.push_back(listener);
    m_registrations.emplace(listener, CRegistration{found, std::prev(found->second.end())});
    ++m_lengths[found->first.size()];
}

void CEntryEventProvider::RemovePrefixListener(Listener* listener)
{
    const auto [first, last] = m_registrations.equal_range(listener);
    for (auto registration = first; registration != last; ++registration)
    {
        const Prefixes::iterator prefix = registration->second.prefix;
        const auto length = m_lengths.find(prefix->first.size());
        // A length nobody uses any more must go, or Notify would keep looking it up.
        if (--length->second == 0)
        {
            m_lengths.erase(length);
        }
        prefix->second.erase(registration->second.position);
        if (prefix->second.empty())
        {
            m_prefixes.erase(prefix);
        }
    }
    m_registrations.erase(first, last);
}

void CEntryEventProvider::Notify(Entry& entry)
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    TArgEventProvider::Notify(entry);
    if (alive.Destroyed() || m_registrations.empty() || entry.name == nullptr)
    {
        return;
    }
    // The listeners due, found before any runs: one that a listener removes
    // meanwhile is skipped, one it adds waits for the next entry.
    std::vector<Listener*> due;
    const std::size_t length = std::strlen(entry.name);
    // Lengths ascend: with 0, 5 and 12 registered, "bone_left" (9 characters) is looked up as ""
    // and "bone_", then 12 ends the loop.
    for (const auto& [prefixLength, count] : m_lengths)
    {
        if (prefixLength > length)
        {
            break;
        }
        const auto found = m_prefixes.find(std::string(entry.name, prefixLength));
        if (found != m_prefixes.end())
        {
            due.insert(due.end(), found->second.begin(), found->second.end());
        }
    }
    CountVisits(due.size());
    for (Listener* listener : due)
    {
        // The insertion fails while an outer Notify is still running this listener.
        if (m_registrations.count(listener) == 0 || !m_running.insert(listener).second)
        {
            continue;
        }
        listener->Execute(entry);
        // Once destroyed, the provider has no m_running left to erase from.
        if (alive.Destroyed())
        {
            return;
        }
        m_running.erase(listener);
    }
}
} // namespace Orvik::Runtime

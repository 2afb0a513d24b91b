#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/runtime/IPrefixEntryEvent.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Orvik::Runtime
{
// The added or removed event of a dictionary: ordinary listeners hear every
// entry; prefix listeners are indexed by their prefix and hear only the
// entries whose names start with it, found by looking up the name's prefixes
// of the lengths registered (after the ordinary listeners; shorter prefixes
// first, each in registration order). Adding and removing a prefix listener take
// constant time on average. A prefix listener may remove itself or others,
// or destroy the provider, while it runs; one still running further up the
// call stack is skipped.
class CEntryEventProvider : public Core::TArgEventProvider<IConstDynamicObjectsDictionary::Entry&>,
                            public virtual IPrefixEntryEvent
{
public:
    using Entry = IConstDynamicObjectsDictionary::Entry;
    using Listener = IPrefixEntryEvent::Listener;

    CEntryEventProvider() = default;

    void AddPrefixListener(const char* prefix, Listener* listener) override;
    void RemovePrefixListener(Listener* listener) override;
    void Notify(Entry& entry) override;

private:
    using Listeners = std::list<Listener*>;
    using Prefixes = std::unordered_map<std::string, Listeners>;
    struct CRegistration
    {
        Prefixes::iterator prefix;
        Listeners::iterator position;
    };

    Prefixes m_prefixes;
    std::unordered_multimap<Listener*, CRegistration> m_registrations;
    // How many registrations have a prefix of each length.
    std::map<std::size_t, std::size_t> m_lengths;
    std::unordered_set<Listener*> m_running;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::Runtime

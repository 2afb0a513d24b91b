/*
 * Mirrors the dictionary entries that match a wildcard pattern into a group, under names derived
 * from the alias pattern. Attach passes the existing entries to OnObjectAdded and then subscribes,
 * so later additions take the same path. Prefix lookups and prefix events only narrow the
 * candidates; MemberName decides. Disconnect unsubscribes and clears both pointers, after which
 * Attach returns false.
 */
#include "skin/model/CGroupModelListener.h"

#include "skin/model/SubstituteWildcards.h"

#include "datamodel/IObjectsGroup.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/containers/IIterator.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/IPrefixEntryEvent.h"
#include "foundation/runtime/IPrefixEntryLookup.h"

#include <memory>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
using Listener = Core::TIArgCommand<Runtime::IConstDynamicObjectsDictionary::Entry&>;

// Hears the names that can match the pattern: those starting with its text
// before the first wildcard, where the event can tell them apart.
void Follow(Core::TIArgEventProvider<CGroupModelListener::Entry&>& event, Listener& listener,
            const std::string& pattern)
{
    if (auto* prefixed = dynamic_cast<Runtime::IPrefixEntryEvent*>(&event))
    {
        // For gain_*_db the prefix is gain_, so gain_x is heard too and rejected later by
        // MemberName. Without a wildcard, find_first_of returns npos and substr yields the whole
        // pattern.
        prefixed->AddPrefixListener(pattern.substr(0, pattern.find_first_of("*?")).c_str(), &listener);
    }
    else
    {
        event.Connect(&listener);
    }
}

void Leave(Core::TIArgEventProvider<CGroupModelListener::Entry&>& event, Listener& listener)
{
    if (auto* prefixed = dynamic_cast<Runtime::IPrefixEntryEvent*>(&event))
    {
        prefixed->RemovePrefixListener(&listener);
    }
    // Runs for both kinds of event, and also when Follow never ran, since the destructor
    // disconnects a listener that was not attached.
    event.RemoveAllOf(&listener);
}
} // namespace

// The alias falls back to m_pattern, so m_pattern must be declared before m_aliasPattern in the
// class.
CGroupModelListener::CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                                         DataModel::IObjectsGroup* group, const char* pattern,
                                         const char* aliasPattern)
    : m_addedCommand(this, &CGroupModelListener::OnObjectAdded),
      m_removedCommand(this, &CGroupModelListener::OnObjectRemoved), m_dictionary(dictionary), m_group(group),
      m_pattern(pattern != nullptr ? pattern : ""),
      m_aliasPattern(aliasPattern != nullptr && *aliasPattern != '\0' ? aliasPattern : m_pattern)
{
}

CGroupModelListener::~CGroupModelListener()
{
    Disconnect();
}

bool CGroupModelListener::Attach()
{
    if (m_dictionary == nullptr)
    {
        return false;
    }
    // The entries that can match: those under the pattern's literal prefix,
    // where the dictionary finds them without a walk over all of them.
    std::vector<Entry> entries;
    if (const auto* lookup = dynamic_cast<const Runtime::IPrefixEntryLookup*>(m_dictionary))
    {
        entries = lookup->FindWithPrefix(m_pattern.substr(0, m_pattern.find_first_of("*?")).c_str());
    }
    else
    {
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(m_dictionary->GetObjects());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_dictionary->GetNames());
        // Names and objects are paired by position, so both iterators must walk in the same order;
        // the shorter one ends the walk.
        for (objects->Reset(), names->Reset(); !objects->IsDone() && !names->IsDone();
             objects->Next(), names->Next())
        {
            entries.push_back({names->GetValue(), objects->GetValue()});
        }
    }
    // The candidates are gathered beforehand, so the iterators above are gone by the time the
    // group changes.
    for (Entry& entry : entries)
    {
        OnObjectAdded(entry);
    }
    Follow(m_dictionary->GetAddedEventProvider(), m_addedCommand, m_pattern);
    Follow(m_dictionary->GetRemovedEventProvider(), m_removedCommand, m_pattern);
    return true;
}

// Writes name only when it returns true. Once Disconnect has cleared the group, every entry is
// refused.
bool CGroupModelListener::MemberName(const Entry& entry, std::string& name) const
{
    if (entry.object == nullptr || m_group == nullptr || entry.name == nullptr ||
        !CoreUtilities::WildcardMatch(entry.name, m_pattern.c_str(), true, '\0'))
    {
        return false;
    }
    name = SubstituteWildcards(entry.name, m_pattern, m_aliasPattern);
    return true;
}

void CGroupModelListener::OnObjectAdded(Entry& entry)
{
    std::string name;
    if (MemberName(entry, name))
    {
        m_group->AddObject(name.c_str(), entry.object);
    }
}

void CGroupModelListener::OnObjectRemoved(Entry& entry)
{
    std::string name;
    // The member name is derived again by the rule used on adding, so no table of names is kept.
    // The removed entry must still carry its object, because MemberName refuses a null one.
    if (MemberName(entry, name))
    {
        m_group->RemoveObject(name.c_str());
    }
}

void CGroupModelListener::Disconnect()
{
    // A repeated call finds the dictionary null and skips this. On the first call the dictionary
    // must still be alive.
    if (m_dictionary != nullptr)
    {
        Leave(m_dictionary->GetAddedEventProvider(), m_addedCommand);
        Leave(m_dictionary->GetRemovedEventProvider(), m_removedCommand);
    }
    m_dictionary = nullptr;
    m_group = nullptr;
}
} // namespace Orvik::AppEngine

#pragma once

#include "foundation/runtime/CEntryEventProvider.h"
#include "foundation/runtime/CNameStore.h"
#include "foundation/runtime/CNamedEntryTable.h"
#include "foundation/runtime/CRemovalHook.h"
#include "foundation/runtime/IDynamicObjectsDictionary.h"
#include "foundation/runtime/IPrefixEntryLookup.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvik::Runtime
{
// A name-keyed store of dynamic objects, each with an ownership flag. Names
// are compared byte for byte. Listeners hear of every entry added and removed;
// an entry is taken out of the store before its removal is announced, and its
// name and object are freed only after the announcement, and after the
// removal hooks of its object ran. The names are kept in order as well from
// the first look-up by prefix on, so that ordinary use pays nothing for it.
// No lock: one thread at a time.
class CDynamicObjectsDictionary : public virtual IDynamicObjectsDictionary, public virtual IPrefixEntryLookup
{
public:
    // Named once here: both interfaces name the same entry type.
    using Entry = IConstDynamicObjectsDictionary::Entry;

    CDynamicObjectsDictionary();
    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;
    // Clears, so connected listeners hear of every entry.
    ~CDynamicObjectsDictionary() override;

    IDynamicObject* Find(const char* name) const override;
    Containers::IIterator<IDynamicObject>* GetObjects() const override;
    Containers::IConstIterator<IDynamicObject>* GetConstObjects() const override;
    Containers::IConstValueIterator<const char*>* GetNames() const override;
    Core::TIArgEventProvider<Entry&>& GetAddedEventProvider() const override;
    Core::TIArgEventProvider<Entry&>& GetRemovedEventProvider() const override;

    void Clear() override;
    bool Add(const char* name, IDynamicObject* object, bool owned) override;
    void Remove(const char* name) override;
    // Removes the entry, announcing it, without deleting the object: returns
    // the object and sets owned to whether the caller now owns it. Null, with
    // owned untouched, when there is no such entry.
    virtual IDynamicObject* Take(const char* name, bool& owned);
    // Hooks the object of the name (false, the hook untouched, when there is
    // none): the hook runs when an entry of that object is removed, after the
    // removed event. A hook still on when the dictionary goes is unhooked
    // without running.
    bool WatchRemoval(const char* name, CRemovalHook& hook) const;
    // How many hooks removals have run, for the tests of the cost of a
    // removal.
    std::size_t GetHooksRun() const { return m_hooksRun; }
    std::vector<Entry> FindWithPrefix(const char* prefix) const override;

private:
    using Map = CNamedEntryTable;
    using CEntry = CNamedEntryTable::CEntry;

    class CObjectsIterator;
    struct CNameOfEntry;
    class CHookRing;

    // Announces the removal of an entry already out of the map, then frees
    // its name and deletes an owned object.
    void Retire(const CEntry& entry);
    void Unsort(const char* name);

    CNameStore m_names;
    Map m_entries;
    mutable CEntryEventProvider m_added;
    mutable CEntryEventProvider m_removed;
    // The removal hooks by watched object; a ring leaves with its object.
    mutable std::unordered_map<const IDynamicObject*, CHookRing> m_hooks;
    std::size_t m_hooksRun = 0;
    // The names in order, once a look-up by prefix asked for them.
    mutable std::unique_ptr<std::set<std::string_view>> m_sorted;
};
} // namespace Orvik::Runtime

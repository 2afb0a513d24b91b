#pragma once

#include "foundation/core/TArgEventProvider.h"
#include "foundation/runtime/CNameStore.h"
#include "foundation/runtime/CNamedEntryTable.h"
#include "foundation/runtime/IDynamicObjectsDictionary.h"

namespace Orvik::Runtime
{
// A name-keyed store of dynamic objects, each with an ownership flag. Names
// are compared byte for byte. Listeners hear of every entry added and removed;
// an entry is taken out of the store before its removal is announced, and its
// name and object are freed only after the announcement. No lock: one thread
// at a time.
class CDynamicObjectsDictionary : public virtual IDynamicObjectsDictionary
{
public:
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

private:
    using Map = CNamedEntryTable;
    using CEntry = CNamedEntryTable::CEntry;

    class CObjectsIterator;
    struct CNameOfEntry;

    // Announces the removal of an entry already out of the map, then frees
    // its name and deletes an owned object.
    void Retire(const CEntry& entry);

    CNameStore m_names;
    Map m_entries;
    mutable Core::TArgEventProvider<Entry&> m_added;
    mutable Core::TArgEventProvider<Entry&> m_removed;
};
} // namespace Orvik::Runtime

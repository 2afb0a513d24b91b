/*
 * Builds the entries under which collections are registered and fetches the items-changed event
 * back out of such an entry.
 */
#include "skin/parser/skinmodel/CSkinModel.h"

#include "datamodel/ICollection.h"
#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
Runtime::CDynamicObject* CSkinModel::MakeCollectionEntry(DataModel::IConstCollection* collection,
                                                         int extraCount)
{
    auto* entry = new Runtime::CDynamicObject(extraCount + 1);
    entry->AddView(collection, false, Runtime::TTypeIdentity<DataModel::IConstCollection>::Id);
    return entry;
}

Runtime::CDynamicObject* CSkinModel::MakeCollectionEntry(DataModel::ICollection* collection, int extraCount)
{
    // The cast selects the read-only overload; without it this call would recurse forever. With
    // extraCount 0 that overload makes room for two views, the second used below.
    Runtime::CDynamicObject* entry =
        MakeCollectionEntry(static_cast<DataModel::IConstCollection*>(collection), extraCount + 1);
    entry->AddView(collection, false, Runtime::TTypeIdentity<DataModel::ICollection>::Id);
    return entry;
}

// An entry without the ICollection view, such as that of a read-only collection, yields null.
Core::IEventProvider* CSkinModel::CollectionChangeEvent(Runtime::IDynamicObject& object)
{
    auto* collection = static_cast<DataModel::ICollection*>(
        object.GetInterface(Runtime::TTypeIdentity<DataModel::ICollection>::Id));
    return collection != nullptr ? &collection->GetItemsChangedEvent() : nullptr;
}
} // namespace Orvik::AppEngine

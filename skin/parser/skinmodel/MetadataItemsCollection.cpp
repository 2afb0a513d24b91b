/*
 * Walks the names of a metadata factory, wraps each item in a proxy and puts the accepted proxies
 * into a dictionary. Saving and restoring share one loop and differ only in the predicate they
 * hand to it. That predicate asks the policy about the name first and then asks the proxy which
 * interfaces it answers. A null policy refuses nothing, so the interface check alone decides.
 */
#include "skin/parser/skinmodel/MetadataItemsCollection.h"

#include "skin/parser/skinmodel/CMetadataItemPersistentProxy.h"

#include "datamodel/IConstObjectInfo.h"
#include "datamodel/IDataModelPersistencyPolicy.h"
#include "datamodel/serialization/IValueDeSerialize.h"
#include "datamodel/serialization/IValueSerializable.h"

#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "foundation/runtime/INamedObjectsFactory.h"

#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// The predicate only borrows the proxy; a refused one is destroyed at the end of its pass. With no
// name iterator the dictionary stays untouched and the result is false.
template <class Takes>
bool CollectItems(const Runtime::INamedObjectsFactory& metadata,
                  Runtime::CDynamicObjectsDictionary& dictionary, Takes takes)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata.GetNames());
    if (names == nullptr)
    {
        return false;
    }
    bool added = false;
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        const char* name = names->GetValue();
        auto proxy = std::make_unique<CMetadataItemPersistentProxy>(metadata, name);
        if (takes(name, *proxy))
        {
            // Add must stay the left operand: with added first, the short circuit would skip every
            // item after the first success. If Add gives true and then false, added stays true.
            added = dictionary.Add(name, proxy.release(), true) || added;
        }
    }
    return added;
}
} // namespace

bool CollectSavableMetadataItems(const Runtime::INamedObjectsFactory& metadata,
                                 Runtime::CDynamicObjectsDictionary& dictionary,
                                 const Containers::IConstNamedAttributes* context,
                                 const DataModel::IDataModelPersistencyPolicy* policy)
{
    return CollectItems(
        metadata, dictionary,
        [&](const char* name, CMetadataItemPersistentProxy& proxy)
        {
            if (policy != nullptr && !policy->CanSaveMetaDataItem(context, &metadata, name))
            {
                return false;
            }
            if (proxy.GetInterface(Runtime::TTypeIdentity<Serialization::IValueSerializable>::Id) == nullptr)
            {
                return false;
            }
            // GetInterface returns an untyped pointer, so the type id and the cast must name the
            // same interface.
            const auto* info = static_cast<const DataModel::IConstObjectInfo*>(
                proxy.GetInterface(Runtime::TTypeIdentity<DataModel::IConstObjectInfo>::Id));
            return policy == nullptr || policy->CanSaveObject(context, info);
        });
}

bool CollectRestorableMetadataItems(const Runtime::INamedObjectsFactory& metadata,
                                    Runtime::CDynamicObjectsDictionary& dictionary,
                                    const Containers::IConstNamedAttributes* context,
                                    const DataModel::IDataModelPersistencyPolicy* policy)
{
    return CollectItems(
        metadata, dictionary,
        [&](const char* name, CMetadataItemPersistentProxy& proxy)
        {
            // Unlike saving, this predicate never fetches the item's description; the policy
            // judges by context, metadata and name.
            if (policy != nullptr && !policy->CanRestoreMetaDataItem(context, &metadata, name))
            {
                return false;
            }
            return proxy.GetInterface(Runtime::TTypeIdentity<Serialization::IValueDeSerialize>::Id) !=
                   nullptr;
        });
}
} // namespace Orvik::AppEngine

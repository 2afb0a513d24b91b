/*
 * Attaches the model's change listeners to an object and, through its metadata, to the values
 * nested in its description, and takes them off again. Watch hooks the object's own event, then
 * stores the chain from BuildMetadataChain in m_watchedObjects under the object's address. That
 * chain has one record per useful metadata name, with deeper levels hanging from children. Unwatch
 * removes both listeners and drops the chain.
 */
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/MetadataObjectRelease.h"

#include "datamodel/IConstObjectInfo.h"
#include "datamodel/core/IValueChangedEventProvider.h"
#include "datamodel/serialization/IValueDeSerialize.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/IDynamicObject.h"

namespace Orvik::AppEngine
{
namespace
{
template <class I> I* InterfaceOf(Runtime::IDynamicObject& object)
{
    return static_cast<I*>(object.GetInterface(Runtime::TTypeIdentity<I>::Id));
}

template <class I>
I* CreateFromMetadata(const Runtime::INamedObjectsFactory& metadata, const char* name, void* context)
{
    return static_cast<I*>(metadata.Create(name, Runtime::TTypeIdentity<I>::Id, context));
}

} // namespace

// The value-changed event wins; the collection event is asked for only when the object offers
// none. Watch and Unwatch both resolve the event here, so listeners come off the event they went
// on.
Core::IEventProvider* CSkinModel::WatchedEvent(Runtime::IDynamicObject& object)
{
    if (auto* provider = InterfaceOf<Core::IValueChangedEventProvider>(object))
    {
        return &provider->GetValueChangedEvent();
    }
    return CollectionChangeEvent(object);
}

void CSkinModel::Watch(Runtime::IDynamicObject& object, bool track)
{
    if (Core::IEventProvider* event = WatchedEvent(object))
    {
        event->AddListener(&m_changeListener);
        if (track)
        {
            event->AddListener(&m_trackedChangeListener);
        }
    }
    auto* info = InterfaceOf<DataModel::IConstObjectInfo>(object);
    // The chain is built once per object, while the listeners above are added on every call. A
    // chain already held keeps the track choice it was built with.
    if (info != nullptr && m_watchedObjects.find(&object) == m_watchedObjects.end())
    {
        std::unique_ptr<MetadataHelperCallback> chain = BuildMetadataChain(*info, track);
        if (chain != nullptr)
        {
            m_watchedObjects.emplace(&object, std::move(chain));
        }
    }
}

void CSkinModel::Unwatch(Runtime::IDynamicObject& object)
{
    if (Core::IEventProvider* event = WatchedEvent(object))
    {
        event->RemoveAllOf(&m_changeListener);
        event->RemoveAllOf(&m_trackedChangeListener);
    }
    m_watchedObjects.erase(&object);
}

std::unique_ptr<MetadataHelperCallback>
CSkinModel::BuildMetadataChain(const DataModel::IConstObjectInfo& info, bool track)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetaData();
    if (metadata == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata->GetNames());
    if (names == nullptr)
    {
        return nullptr;
    }
    const std::shared_ptr<const Runtime::IClonableNamedObjectsFactory> maker(metadata->Clone());
    std::unique_ptr<MetadataHelperCallback> first;
    MetadataHelperCallback* last = nullptr;
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        const char* name = names->GetValue();
        // This instance only tests whether the name can be deserialized, so it is released at
        // once. The value kept below is created separately, with m_invoker as its context.
        auto* probe = CreateFromMetadata<Serialization::IValueDeSerialize>(*metadata, name, nullptr);
        if (probe == nullptr)
        {
            continue;
        }
        ReleaseMetadataObject(metadata, probe);
        auto record = std::make_unique<MetadataHelperCallback>();
        record->maker = maker;
        record->value = CreateFromMetadata<Core::IValueChangedEventProvider>(*metadata, name, m_invoker);
        if (record->value != nullptr)
        {
            Core::IEventProvider& event = record->value->GetValueChangedEvent();
            record->listener = std::make_unique<CoreUtilities::CCallbackHelper>(event, &m_changeListener);
            if (track)
            {
                record->trackedListener =
                    std::make_unique<CoreUtilities::CCallbackHelper>(event, &m_trackedChangeListener);
            }
        }
        // The description is released only after the recursion, which reads its metadata.
        // Recursion ends at a description whose metadata or name list is null.
        if (auto* description = CreateFromMetadata<DataModel::IConstObjectInfo>(*metadata, name, nullptr))
        {
            record->children = BuildMetadataChain(*description, track);
            ReleaseMetadataObject(metadata, description);
        }
        // A record with neither a value event nor children is dropped and last stays put: for
        // names a, b, c with nothing to watch in b, the chain is a, then c.
        if (record->value == nullptr && record->children == nullptr)
        {
            continue;
        }
        MetadataHelperCallback* kept = record.get();
        if (last == nullptr)
        {
            first = std::move(record);
        }
        else
        {
            last->next = std::move(record);
        }
        last = kept;
    }
    return first;
}
} // namespace Orvik::AppEngine

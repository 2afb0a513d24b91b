#pragma once

namespace Orvik::Runtime
{
class IConstDynamicObjectsDictionary;
class INamedObjectsFactory;
} // namespace Orvik::Runtime

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::DataModel::Objects
{
// The factory through which the shared metadata hands out its items: a new
// factory (owned by the caller) over the item dictionary and the metadata's
// invoker, both borrowed. Create gives a view of the item under the requested
// interface, DestroyObject takes it back.
Runtime::INamedObjectsFactory* CreateMetaDataItemFactory(const Runtime::IConstDynamicObjectsDictionary& items,
                                                         System::IThreadInvoker& invoker);
} // namespace Orvik::DataModel::Objects

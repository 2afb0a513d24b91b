#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel
{
class IDataModelPersistencyPolicy;
}

namespace Orvik::Runtime
{
class CDynamicObjectsDictionary;
class INamedObjectsFactory;
} // namespace Orvik::Runtime

namespace Orvik::AppEngine
{
// Add to the dictionary, owned and under the item's name, one metadata item
// proxy for every item of the metadata that takes part in a store (it can be
// written, and the policy, when given, agrees on the item and on its
// description in the context), respectively in a restore (it can be read
// and the policy agrees on the item). True when at least one was added.
bool CollectSavableMetadataItems(const Runtime::INamedObjectsFactory& metadata,
                                 Runtime::CDynamicObjectsDictionary& dictionary,
                                 const Containers::IConstNamedAttributes* context,
                                 const DataModel::IDataModelPersistencyPolicy* policy);
bool CollectRestorableMetadataItems(const Runtime::INamedObjectsFactory& metadata,
                                    Runtime::CDynamicObjectsDictionary& dictionary,
                                    const Containers::IConstNamedAttributes* context,
                                    const DataModel::IDataModelPersistencyPolicy* policy);
} // namespace Orvik::AppEngine

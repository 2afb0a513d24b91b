#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::DataModel
{
class IConstObjectInfo;

// Decides which objects and which metadata items take part when model state
// is saved and restored in a context (the stream's "ApplicativeContext":
// "Preset", "Init", "Undo"...). The context may be null.
class IDataModelPersistencyPolicy
{
public:
    virtual bool CanSaveMetaDataItem(const Containers::IConstNamedAttributes* context,
                                     const Runtime::INamedObjectsFactory* metadata,
                                     const char* itemName) const = 0;
    virtual bool CanRestoreMetaDataItem(const Containers::IConstNamedAttributes* context,
                                        const Runtime::INamedObjectsFactory* metadata,
                                        const char* itemName) const = 0;
    virtual bool CanSaveObject(const Containers::IConstNamedAttributes* context,
                               const IConstObjectInfo* info) const = 0;
    virtual bool CanRestoreObject(const Containers::IConstNamedAttributes* context,
                                  const IConstObjectInfo* info) const = 0;
    virtual ~IDataModelPersistencyPolicy() = default;
};
} // namespace Orvik::DataModel

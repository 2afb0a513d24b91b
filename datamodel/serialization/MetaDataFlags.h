#pragma once

namespace Orvik::Runtime
{
class IDynamicObject;
class INamedObjectsFactory;
} // namespace Orvik::Runtime

namespace Orvik::DataModel
{
class IConstObjectInfo;

// The standard metadata flags of a model object. Each asks the description's
// metadata for the item as a read-only parameter capture; a flag is set when
// the item's value is above 0. A description without metadata, or metadata
// without the item, gives the flag's default.

// "persistent"; true when absent.
bool IsPersistent(const IConstObjectInfo* info);
// "read_only"; false when absent.
bool IsReadOnly(const IConstObjectInfo* info);
// "is_reference"; false when absent.
bool IsReference(const IConstObjectInfo* info);
// "persistence_priority" of the object's description; false when absent or
// when the object has no description.
bool HasPersistencePriority(const Runtime::IDynamicObject& object);

// The value of a parameter item of the metadata, or the fallback when the
// metadata (may be null) does not make it.
double ReadMetaDataParam(const Runtime::INamedObjectsFactory* metadata, const char* name, double fallback);
} // namespace Orvik::DataModel

/*
 * Reads numbers and flags out of a description's metadata, which acts as a factory of named items.
 * The flag functions go through ReadFlag, which turns its default into a number and leaves the
 * lookup to ReadMetaDataParam.
 */
#include "datamodel/serialization/MetaDataFlags.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstObjectInfo.h"

#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/IDynamicObject.h"

namespace Orvik::DataModel
{
namespace
{
bool ReadFlag(const IConstObjectInfo* info, const char* name, bool fallback)
{
    const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetaData() : nullptr;
    // The default passes through the same test as a stored value: true becomes 1.0 and passes,
    // false becomes 0.0 and does not. A stored 0 or -1 clears a flag even if its default is true.
    return ReadMetaDataParam(metadata, name, fallback ? 1.0 : 0.0) > 0.0;
}
} // namespace

double ReadMetaDataParam(const Runtime::INamedObjectsFactory* metadata, const char* name, double fallback)
{
    if (metadata == nullptr)
    {
        return fallback;
    }
    const char* id = Runtime::TTypeIdentity<IConstCaptureParam>::Id;
    auto* item = static_cast<IConstCaptureParam*>(metadata->Create(name, id, nullptr));
    if (item == nullptr)
    {
        return fallback;
    }
    // The value is copied out first, as the item is given back on the next line.
    const double value = item->GetValue();
    metadata->DestroyObject(item, id);
    return value;
}

bool IsPersistent(const IConstObjectInfo* info)
{
    return ReadFlag(info, "persistent", true);
}

bool IsReadOnly(const IConstObjectInfo* info)
{
    return ReadFlag(info, "read_only", false);
}

bool IsReference(const IConstObjectInfo* info)
{
    return ReadFlag(info, "is_reference", false);
}

bool HasPersistencePriority(const Runtime::IDynamicObject& object)
{
    const auto* info = static_cast<const IConstObjectInfo*>(
        object.GetInterface(Runtime::TTypeIdentity<IConstObjectInfo>::Id));
    return info != nullptr && ReadFlag(info, "persistence_priority", false);
}
} // namespace Orvik::DataModel

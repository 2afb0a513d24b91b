/*
 * Decides whether an object or metadata item takes part in a save or restore, given the context's
 * name and the object's metadata. The queries fetch a context name and a list, and both the
 * persistence and the lock lists end in the same matcher. Saving an object looks at persistence
 * alone, while restoring adds the lock test, so a locked object is still written in a lock context
 * but not overwritten there.
 */
#include "datamodel/CDataModelPersistencyPolicy.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstObjectInfo.h"
#include "datamodel/MetaDataItemValues.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace Orvik::DataModel
{
namespace
{

constexpr const char* kContextAttribute = "ApplicativeContext";
constexpr const char* kDefaultLockContext = "Preset";

const char* ContextName(const Containers::IConstNamedAttributes* context)
{
    return context != nullptr ? context->GetValue(kContextAttribute) : nullptr;
}

bool IsPersistentInContext(const Containers::IConstNamedAttributes* context,
                           const Runtime::INamedObjectsFactory& metadata)
{
    const char* name = ContextName(context);
    if (name == nullptr)
    {
        return true;
    }
    const std::optional<std::string> list = ReadMetaDataString(metadata, "persistence_context");
    // Without a list the object belongs to every context. The optional is a local so that the text
    // behind c_str() lives through the match.
    return !list || CDataModelPersistencyPolicy::MatchContextList(name, list->c_str());
}

bool IsLockedInContext(const Containers::IConstNamedAttributes* context,
                       const Runtime::INamedObjectsFactory* metadata)
{
    const char* name = ContextName(context);
    if (name == nullptr)
    {
        return false;
    }
    const std::optional<std::string> list =
        metadata != nullptr ? ReadMetaDataString(*metadata, "lock_context") : std::nullopt;
    // A missing list does not mean unlocked: it falls back to the default, so "Preset" is a lock
    // context until the metadata names others.
    return CDataModelPersistencyPolicy::MatchContextList(name, list ? list->c_str() : kDefaultLockContext);
}

bool CanTakePart(const Containers::IConstNamedAttributes* context,
                 const Runtime::INamedObjectsFactory& metadata)
{
    const std::optional<double> persistent = ReadMetaDataParam(metadata, "persistent");
    // NaN needs its own test because it compares unequal to 0. It blocks like 0, while other
    // numbers, 0.5 or -1 for example, count as persistent.
    if (persistent && (std::isnan(*persistent) || *persistent == 0.0))
    {
        return false;
    }
    return IsPersistentInContext(context, metadata);
}
} // namespace

CDataModelPersistencyPolicy& CDataModelPersistencyPolicy::GetInstance()
{
    static CDataModelPersistencyPolicy instance;
    return instance;
}

bool CDataModelPersistencyPolicy::CanSaveMetaDataItem(const Containers::IConstNamedAttributes* context,
                                                      const Runtime::INamedObjectsFactory* metadata,
                                                      const char* itemName) const
{
    // The null test must precede strcmp. The order also means that metadata is read just for the
    // item "locked".
    return itemName == nullptr || std::strcmp(itemName, "locked") != 0 ||
           !IsLockedInContext(context, metadata);
}

bool CDataModelPersistencyPolicy::CanRestoreMetaDataItem(const Containers::IConstNamedAttributes* context,
                                                         const Runtime::INamedObjectsFactory* metadata,
                                                         const char* itemName) const
{
    return CanSaveMetaDataItem(context, metadata, itemName);
}

bool CDataModelPersistencyPolicy::CanSaveObject(const Containers::IConstNamedAttributes* context,
                                                const IConstObjectInfo* info) const
{
    const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetaData() : nullptr;
    return metadata == nullptr || CanTakePart(context, *metadata);
}

bool CDataModelPersistencyPolicy::CanRestoreObject(const Containers::IConstNamedAttributes* context,
                                                   const IConstObjectInfo* info) const
{
    const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetaData() : nullptr;
    if (metadata == nullptr)
    {
        return true;
    }
    if (!CanTakePart(context, *metadata))
    {
        return false;
    }
    const std::optional<double> locked = ReadMetaDataParam(*metadata, "locked");
    // Exactly 1 or NaN locks, so 0.5 leaves the object restorable. The lock then matters only if
    // the context is a lock context.
    if (locked && (std::isnan(*locked) || *locked == 1.0))
    {
        return !IsLockedInContext(context, metadata);
    }
    return true;
}

bool CDataModelPersistencyPolicy::MatchContextList(const char* contextName, const char* list)
{
    if (list == nullptr)
    {
        return false;
    }
    const auto isItem = [contextName](const char* items)
    {
        return contextName != nullptr && *contextName != '\0' &&
               CoreUtilities::ContainsWord(contextName, items, ';');
    };
    // With "-Preset;Draft" the sign is skipped and "Preset" is found as an item, so the answer is
    // false; "Final" gives true. A null or empty name is never an item, so a "-" list accepts it.
    if (*list == '-')
    {
        return !isItem(list + 1);
    }
    return isItem(*list == '+' ? list + 1 : list);
}
} // namespace Orvik::DataModel

#pragma once

#include "datamodel/IDataModelPersistencyPolicy.h"

namespace Orvik::DataModel
{
// The policy of the metadata items "persistent", "persistence_context",
// "locked" and "lock_context". Missing pieces give the permissive answer: no
// context, no "ApplicativeContext", no metadata or no item means save and
// restore. A locked object keeps its value (and its lock) in its lock
// contexts, by default "Preset". Stateless; callable from any thread, subject
// to the thread rules of the metadata it reads.
class CDataModelPersistencyPolicy : public virtual IDataModelPersistencyPolicy
{
public:
    // The process-wide instance.
    static CDataModelPersistencyPolicy& GetInstance();

    // False only for the item "locked" in a lock context.
    bool CanSaveMetaDataItem(const Containers::IConstNamedAttributes* context,
                             const Runtime::INamedObjectsFactory* metadata,
                             const char* itemName) const override;
    bool CanRestoreMetaDataItem(const Containers::IConstNamedAttributes* context,
                                const Runtime::INamedObjectsFactory* metadata,
                                const char* itemName) const override;
    // False when "persistent" is 0 or the context is not in "persistence_context".
    bool CanSaveObject(const Containers::IConstNamedAttributes* context,
                       const IConstObjectInfo* info) const override;
    // As CanSaveObject, and false for a locked object in a lock context.
    bool CanRestoreObject(const Containers::IConstNamedAttributes* context,
                          const IConstObjectInfo* info) const override;

    // Whether the context name is in a ";"-separated list: a list starting
    // with "-" matches the names it does not hold, a leading "+" is ignored.
    // Items are compared whole and exactly; an empty name is in no list.
    static bool MatchContextList(const char* contextName, const char* list);
};
} // namespace Orvik::DataModel

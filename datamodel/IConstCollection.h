#pragma once

#include "foundation/containers/IConstCount.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/IEventProvider.h"
#include "foundation/core/TIArgEventProvider.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel
{
class ICollectionItem;

// The read side of a collection of items built at run time: its count, the
// items by index and the events around a change of the count.
class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    // Fired with the new count before any item is added or removed.
    virtual Core::TIArgEventProvider<int>& GetCountChangedEvent() = 0;
    // Fired after the items changed.
    virtual Core::IEventProvider& GetItemsChangedEvent() = 0;
    // The item at the index (still owned by the collection), or null.
    virtual ICollectionItem* GetItem(int index) = 0;
    // Prepares the collection once before its items are built; false on failure.
    virtual bool Precompile() = 0;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::IConstCollection>
{
    static constexpr const char* Name = "IConstCollection";
    static constexpr const char* Id = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
};
} // namespace Orvik::Runtime

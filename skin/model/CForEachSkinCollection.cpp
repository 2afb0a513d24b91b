/*
 * Keeps the item count at the smallest count among the followed collections. A source's count
 * event disconnects the own items beyond the announced count, and its items-changed event then
 * sets the new target. Both listeners are members shared by all sources, so DropSources has to
 * take them off each source before this object goes.
 */
#include "skin/model/CForEachSkinCollection.h"

#include "datamodel/ICollectionItem.h"

#include <algorithm>

namespace Orvik::AppEngine
{
CForEachSkinCollection::CForEachSkinCollection(const char* id, Core::IMessageLog* log)
    : CSkinCollectionBase(id, log), m_countChanging(this, &CForEachSkinCollection::OnCollectionCountChanging),
      m_itemsChanged(this, &CForEachSkinCollection::OnCollectionItemsChanged)
{
}

CForEachSkinCollection::~CForEachSkinCollection()
{
    DropSources();
}

void CForEachSkinCollection::AddSourceCollection(const char* name, DataModel::IConstCollection& collection)
{
    m_sources.push_back({name != nullptr ? name : "", &collection});
    collection.GetItemsChangedEvent().Connect(&m_itemsChanged);
    collection.GetCountChangedEvent().Connect(&m_countChanging);
    SetTarget(SmallestSourceCount());
}

// Sources of 5, 3 and 4 items give 3. Without sources the result is 0, and a negative count is
// raised to 0.
int CForEachSkinCollection::SmallestSourceCount() const
{
    if (m_sources.empty())
    {
        return 0;
    }
    int smallest = m_sources.front().collection->GetCount();
    for (const CSource& source : m_sources)
    {
        smallest = std::min(smallest, source.collection->GetCount());
    }
    return std::max(smallest, 0);
}

// Before a followed collection changes: the own items that are about to lose
// their counterparts let go of them.
void CForEachSkinCollection::OnCollectionCountChanging(int count)
{
    ISkinCollectionItemFactory* factory = GetItemFactory();
    if (factory == nullptr)
    {
        return;
    }
    // The update is ended below only when this call began it.
    const bool began = BeginUpdate();
    // An announced count of 3 with 5 own items disconnects items 3 and 4; the loop itself removes
    // none.
    for (int k = std::max(count, 0); k < factory->GetCount(); ++k)
    {
        if (DataModel::ICollectionItem* item = factory->GetItemAt(k))
        {
            item->Disconnect();
        }
    }
    if (began)
    {
        EndUpdate(true);
    }
}

void CForEachSkinCollection::OnCollectionItemsChanged()
{
    SetTarget(SmallestSourceCount());
}

void CForEachSkinCollection::AddItemAttributes(Containers::CNamedAttributes& attributes, int index)
{
    for (const CSource& source : m_sources)
    {
        // Source layers, item name row and index 2 give layers_row_id the value layers[2]; a
        // negative index gives layers[].
        const std::string value =
            source.name + "[" + (index >= 0 ? std::to_string(index) : std::string()) + "]";
        attributes.SetAttribute((source.name + "_" + GetItemName() + "_id").c_str(), value.c_str());
    }
}

bool CForEachSkinCollection::PrecompileDependencies()
{
    bool result = true;
    for (const CSource& source : m_sources)
    {
        // Precompile stands left of the && so that a source is still precompiled after an earlier
        // one failed.
        result = source.collection->Precompile() && result;
    }
    return result;
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    DropSources();
}

void CForEachSkinCollection::DropSources()
{
    for (const CSource& source : m_sources)
    {
        source.collection->GetItemsChangedEvent().RemoveAllOf(&m_itemsChanged);
        source.collection->GetCountChangedEvent().RemoveAllOf(&m_countChanging);
    }
    // The emptied list makes a second call do nothing, as when the destructor follows Disconnect.
    m_sources.clear();
}
} // namespace Orvik::AppEngine

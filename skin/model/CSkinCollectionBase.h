#pragma once

#include "skin/model/CollectionItemBudget.h"
#include "skin/model/ISkinCollectionItemFactory.h"

#include "datamodel/IConstCollection.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "system/CPostedWorkGuard.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine
{
class CBuildBudget;
class CLiveResources;

// The items of a COLLECTION or FOREACH: the item factory builds item k from
// the recorded content with the variables stem + "_id" = id + "[k]" and
// stem + "_index" = k; changing the count adds items at the end or removes
// them from the end. A collection holds at most kMaxItemsPerCollection items
// (fewer where a test lowers its item bound) and takes them from its
// top-level skin's live resources; a count beyond either is cut, with one
// log line. A count change is one build operation:
// an item whose build passes one of its bounds is left out, with the ones
// after it. A count written while items are built or removed (an item that
// writes its own collection's count) is applied when the running change
// ends, never by a change nested in it. Items removed by a count change leave the
// collection at once but are deleted only once the model's thread is back
// from the input event or call-out that changed the count, which may have
// come from a control inside one of them. Used on the model's thread.
class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    // The log (may be null) outlives the collection.
    CSkinCollectionBase(const char* id, Core::IMessageLog* log);
    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
    // Removes and deletes every item, then deletes the factory.
    ~CSkinCollectionBase() override;

    void SetItemName(const char* stem);
    // A negative bound is no bound.
    void SetCountRange(int minimum, int maximum);
    // Owned; brings the items to the current count.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    bool HasItemFactory() const { return m_factory != nullptr; }
    // The template item (once; a second call answers true).
    bool Precompile() override;
    // Disconnects, resp. deletes, the template item.
    void ReleaseTemplateItem();
    void DiscardTemplateItem();
    void SetCountParam(Runtime::IDynamicObject* param) { m_countParam = param; }
    // Lowers the bound of the items it holds, for a test that reaches the
    // bound without building thousands of items; takes effect at the next
    // count change.
    void SetItemBound(int bound) { m_itemBound = bound; }

    int GetCount() const override { return m_target; }
    Core::TIArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }
    Core::IEventProvider& GetItemsChangedEvent() override { return m_itemsChanged; }
    DataModel::ICollectionItem* GetItem(int index) override;
    void Disconnect() override;

    const std::string& GetId() const { return m_id; }
    const std::string& GetItemName() const { return m_itemName; }

protected:
    // Extra variables of item index (-1: the template item).
    virtual void AddItemAttributes(Containers::CNamedAttributes& attributes, int index);
    virtual bool PrecompileDependencies() { return true; }
    // The items that the followed collections have now: a pass builds none
    // beyond. A change that they announce while this collection's own
    // update runs reaches it only through this.
    virtual int FollowedCount() const { return INT_MAX; }
    int Clamp(int count) const;
    // Clamps the count, also to the collection's bound, and brings the items
    // to it.
    void SetTarget(int count);
    // Brings the items to the count in passes, each to the count it starts
    // with, while the count moves; a count written during a pass (by an
    // item's build, or as an item goes) waits for it. Each pass fires the
    // count event before it changes the items; the items event fires once,
    // after the last.
    void UpdateItems();
    // Raises the count to what the followed collections grew to during a
    // pass: their announcement reached no one, since the listener that hears
    // it is the update running.
    void FollowGrowth();
    // True when this call began the factory's batch, which its caller ends.
    bool BeginUpdate();
    void EndUpdate(bool relayout);
    ISkinCollectionItemFactory* GetItemFactory() const { return m_factory.get(); }
    std::string ItemId(int index) const;
    void Warn(const std::string& text) const;

    Runtime::IDynamicObject* m_countParam = nullptr;

private:
    Containers::CNamedAttributes ItemAttributes(const std::string& id, int index);
    // One pass of UpdateItems; false when a bound ended it. changed becomes
    // true once the pass touches the items.
    bool RunPass(const CBuildBudget& budget, bool& changed);
    // Posts the deletion of the removed items unless one is pending; deletes
    // them at once when the model has no thread to post to.
    void DeleteRemovedLater();
    void DeleteRemoved();

    int m_target = 0;
    std::string m_id;
    std::string m_itemName = "item";
    std::unique_ptr<ISkinCollectionItemFactory> m_factory;
    bool m_precompiled = false;
    Core::TArgEventProvider<int> m_countChanged;
    Core::CEventProvider m_itemsChanged;
    bool m_updating = false;
    // True while items are built or removed: a count written then waits.
    bool m_changingItems = false;
    int m_minimum = 0;
    int m_maximum = -1;
    int m_itemBound = kMaxItemsPerCollection;
    Core::IMessageLog* m_log;
    // The top-level skin's resources, which the items count against; a count
    // change is a build operation for that skin.
    std::shared_ptr<CLiveResources> m_resources;
    std::vector<std::unique_ptr<DataModel::ICollectionItem>> m_removed;
    bool m_deletePosted = false;
    // Last, so that the posted deletion is dropped before the fields go.
    System::CPostedWorkGuard m_posted;
};
} // namespace Orvik::AppEngine

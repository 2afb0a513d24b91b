#pragma once

#include "skin/model/ISkinCollectionItemFactory.h"

#include "datamodel/IConstCollection.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"

#include <memory>
#include <string>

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
// The items of a COLLECTION or FOREACH: the item factory builds item k from
// the recorded content with the variables stem + "_id" = id + "[k]" and
// stem + "_index" = k; changing the count adds items at the end or removes
// them from the end. A collection holds at most kMaxItemsPerCollection items
// and takes them from its top-level model's budget; a count beyond either is
// cut, with one log line. Used on the model's thread.
class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    // The log (may be null) outlives the collection.
    CSkinCollectionBase(const char* id, Core::IMessageLog* log);
    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
    // Removes every item, then deletes the factory.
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
    int Clamp(int count) const;
    // Clamps the count, also to the collection's bound, and brings the items
    // to it.
    void SetTarget(int count);
    void UpdateItems();
    void BeginUpdate();
    void EndUpdate(bool relayout);
    ISkinCollectionItemFactory* GetItemFactory() const { return m_factory.get(); }
    std::string ItemId(int index) const;
    void Warn(const std::string& text) const;

    Runtime::IDynamicObject* m_countParam = nullptr;

private:
    Containers::CNamedAttributes ItemAttributes(const std::string& id, int index);

    int m_target = 0;
    std::string m_id;
    std::string m_itemName = "item";
    std::unique_ptr<ISkinCollectionItemFactory> m_factory;
    bool m_precompiled = false;
    Core::TArgEventProvider<int> m_countChanged;
    Core::CEventProvider m_itemsChanged;
    bool m_updating = false;
    int m_minimum = 0;
    int m_maximum = -1;
    Core::IMessageLog* m_log;
};
} // namespace Orvik::AppEngine

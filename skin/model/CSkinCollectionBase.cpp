#include "skin/model/CSkinCollectionBase.h"

#include "skin/model/CollectionItemBudget.h"
#include "skin/parser/CBuildBudget.h"
#include "skin/parser/CLiveResources.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include "datamodel/ICollectionItem.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "system/IThreadInvoker.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Orvik::AppEngine
{
CSkinCollectionBase::CSkinCollectionBase(const char* id, Core::IMessageLog* log)
    : m_id(id != nullptr ? id : ""), m_log(log),
      m_resources(CBuildScope::Current() != nullptr ? CBuildScope::Current()->GetResources()
                                                    : std::make_shared<CLiveResources>())
{
}

CSkinCollectionBase::~CSkinCollectionBase()
{
    // Nothing is posted from here: a collection inside an item goes with the
    // item, whose model thread may never run the post.
    m_posted.Revoke();
    // Items that write the count as they go change nothing now.
    m_changingItems = true;
    if (m_factory != nullptr)
    {
        const int count = m_factory->GetCount();
        for (int k = 0; k < count; ++k)
        {
            if (DataModel::ICollectionItem* item = m_factory->GetItemAt(k))
            {
                item->Disconnect();
            }
        }
        for (int k = 0; k < count; ++k)
        {
            m_removed.emplace_back(m_factory->TakeItem(k));
        }
        // The template item took nothing from the bound.
        m_resources->Release(CLiveResources::EKind::kCollectionItem, m_precompiled ? count - 1 : count);
        m_factory->Shrink(-count);
    }
    DeleteRemoved();
    m_factory.reset();
}

void CSkinCollectionBase::SetItemName(const char* stem)
{
    m_itemName = stem != nullptr ? stem : "item";
}

void CSkinCollectionBase::SetCountRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
{
    m_factory.reset(factory);
    UpdateItems();
}

int CSkinCollectionBase::Clamp(int count) const
{
    if (m_minimum >= 0)
    {
        count = std::max(count, m_minimum);
    }
    if (m_maximum >= 0)
    {
        count = std::min(count, m_maximum);
    }
    return count;
}

void CSkinCollectionBase::SetTarget(int count)
{
    int target = Clamp(count);
    if (target > m_itemBound)
    {
        // Once: an item that writes the same huge count again changes nothing.
        if (m_target != m_itemBound)
        {
            Warn("'" + m_id + "' : count " + std::to_string(target) + " exceeds the bound, " +
                 std::to_string(m_itemBound) + " items are kept.");
        }
        target = m_itemBound;
    }
    m_target = std::max(target, 0);
    UpdateItems();
}

std::string CSkinCollectionBase::ItemId(int index) const
{
    return m_id + "[" + (index >= 0 ? std::to_string(index) : std::string()) + "]";
}

Containers::CNamedAttributes CSkinCollectionBase::ItemAttributes(const std::string& id, int index)
{
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute((m_itemName + "_id").c_str(), id.c_str());
    attributes.SetAttribute((m_itemName + "_index").c_str(), std::to_string(std::max(index, 0)).c_str());
    AddItemAttributes(attributes, index);
    return attributes;
}

void CSkinCollectionBase::AddItemAttributes(Containers::CNamedAttributes&, int) {}

bool CSkinCollectionBase::BeginUpdate()
{
    if (m_updating)
    {
        return false;
    }
    m_updating = true;
    m_factory->BeginUpdate();
    return true;
}

void CSkinCollectionBase::EndUpdate(bool relayout)
{
    m_factory->EndUpdate(relayout);
    m_updating = false;
}

void CSkinCollectionBase::UpdateItems()
{
    // A count written while the items change (by an item's build, or as one
    // goes) waits for the running update, which applies it when its pass ends.
    if (m_factory == nullptr || m_changingItems)
    {
        return;
    }
    // A build operation of its own unless it is part of one (the load).
    const CBuildScope scope(m_resources);
    m_changingItems = true;
    // Every pass that moves the count builds or removes at least one item,
    // and items come and go against the skin's bound.
    bool changed = false;
    for (int pass = 0; pass < kMaxItemsPerModel && m_factory->GetCount() != m_target; ++pass)
    {
        if (!RunPass(scope.GetBudget(), changed))
        {
            break;
        }
        FollowGrowth();
    }
    m_changingItems = false;
    // Where the passes ran out while the count still moved, the count is
    // what the items are.
    m_target = m_factory->GetCount();
    if (!changed)
    {
        return;
    }
    DeleteRemovedLater();
    // Once, when the items match the count: a FOREACH that follows this
    // collection never sees items that a later pass builds.
    m_itemsChanged.Notify();
}

void CSkinCollectionBase::FollowGrowth()
{
    const int followed = FollowedCount();
    if (followed != INT_MAX && followed > m_target)
    {
        m_target = std::min(Clamp(followed), m_itemBound);
    }
}

bool CSkinCollectionBase::RunPass(const CBuildBudget& budget, bool& changed)
{
    const int current = m_factory->GetCount();
    int target = m_target;
    constexpr auto kItem = CLiveResources::EKind::kCollectionItem;
    if (target > current)
    {
        const int granted = m_resources->Reserve(kItem, target - current);
        if (granted < target - current)
        {
            Warn("'" + m_id + "' : the skin holds " + std::to_string(kMaxItemsPerModel) +
                 " collection items at most, " + std::to_string(current + granted) + " items are kept.");
            target = current + granted;
            m_target = target;
            if (granted == 0)
            {
                return false;
            }
        }
    }
    changed = true;
    m_countChanged.Notify(target);
    const bool began = BeginUpdate();
    m_factory->Grow(target - current);
    int built = current;
    // The count lowered by the items just built (an item that writes it, or
    // a FOREACH whose items shrink the collection it follows): the pass
    // stops at the first item the count no longer holds, and the next pass
    // settles the count.
    bool lowered = false;
    for (int k = current; k < target && !budget.IsStopped(); ++k)
    {
        if (k >= m_target || k >= FollowedCount())
        {
            lowered = true;
            m_target = std::min(m_target, FollowedCount());
            break;
        }
        const std::string id = ItemId(k);
        m_factory->CreateItem(k, id.c_str(), ItemAttributes(id, k));
        // An item whose build passed a bound of the operation is left out,
        // with the ones after it.
        built = budget.IsStopped() ? k : k + 1;
    }
    const int kept = std::min(built, target);
    const int slots = std::max(current, target);
    for (int k = kept; k < slots; ++k)
    {
        if (DataModel::ICollectionItem* item = m_factory->GetItemAt(k))
        {
            item->Disconnect();
        }
    }
    for (int k = kept; k < slots; ++k)
    {
        m_removed.emplace_back(m_factory->TakeItem(k));
    }
    m_resources->Release(kItem, slots - kept);
    m_factory->Shrink(kept - slots);
    const bool leftOut = kept < target && !lowered;
    if (leftOut)
    {
        // The operation is over: what it could not build stays out.
        m_target = kept;
    }
    if (began)
    {
        EndUpdate(true);
    }
    if (leftOut || lowered)
    {
        m_countChanged.Notify(kept);
    }
    return !leftOut;
}

void CSkinCollectionBase::DeleteRemovedLater()
{
    if (m_removed.empty() || m_deletePosted)
    {
        return;
    }
    ISkinModel* model = m_factory->GetParentModel();
    System::IThreadInvoker* invoker = model != nullptr ? model->GetThreadInvoker() : nullptr;
    m_deletePosted =
        invoker != nullptr &&
        invoker->InvokeAsync(
            m_posted.Wrap(new Core::TCommand<CSkinCollectionBase>(this, &CSkinCollectionBase::DeleteRemoved),
                          true),
            true);
    if (!m_deletePosted)
    {
        DeleteRemoved();
    }
}

void CSkinCollectionBase::DeleteRemoved()
{
    m_deletePosted = false;
    // An item's destruction may remove more items: take the list first.
    std::vector<std::unique_ptr<DataModel::ICollectionItem>> removed;
    while (!m_removed.empty())
    {
        removed.swap(m_removed);
        removed.clear();
    }
}

DataModel::ICollectionItem* CSkinCollectionBase::GetItem(int index)
{
    if (m_factory == nullptr || index < 0 || index >= m_factory->GetCount())
    {
        return nullptr;
    }
    return m_factory->GetItemAt(index);
}

bool CSkinCollectionBase::Precompile()
{
    if (m_precompiled)
    {
        return true;
    }
    m_precompiled = true;
    bool result = PrecompileDependencies();
    if (m_factory == nullptr)
    {
        return result;
    }
    const std::string id = ItemId(-1);
    // The template item stands for the items: a count it writes is the
    // collection's, which its real items apply once the template goes.
    const bool changing = std::exchange(m_changingItems, true);
    const bool began = BeginUpdate();
    m_factory->Grow(1);
    result = m_factory->CreatePrototypeItem(0, id.c_str(), ItemAttributes(id, -1)) && result;
    if (began)
    {
        EndUpdate(false);
    }
    m_changingItems = changing;
    return result;
}

void CSkinCollectionBase::ReleaseTemplateItem()
{
    if (m_precompiled && m_factory != nullptr && m_factory->GetCount() > 0)
    {
        if (DataModel::ICollectionItem* item = m_factory->GetItemAt(0))
        {
            item->Disconnect();
        }
    }
}

void CSkinCollectionBase::DiscardTemplateItem()
{
    if (m_precompiled && m_factory != nullptr && m_factory->GetCount() > 0)
    {
        const bool began = BeginUpdate();
        delete m_factory->TakeItem(0);
        m_factory->Shrink(-1);
        if (began)
        {
            EndUpdate(true);
        }
    }
    m_precompiled = false;
}

void CSkinCollectionBase::Disconnect()
{
    if (m_factory != nullptr)
    {
        // A count the items write as they are disconnected builds nothing.
        const bool changing = std::exchange(m_changingItems, true);
        const bool began = BeginUpdate();
        for (int k = 0; k < m_factory->GetCount(); ++k)
        {
            if (DataModel::ICollectionItem* item = m_factory->GetItemAt(k))
            {
                item->Disconnect();
            }
        }
        // The items go with the skin: laying out what they leave would walk
        // the container once per collection in it.
        if (began)
        {
            EndUpdate(false);
        }
        m_changingItems = changing;
    }
    m_countParam = nullptr;
}

void CSkinCollectionBase::Warn(const std::string& text) const
{
    if (m_log != nullptr)
    {
        m_log->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
    }
}
} // namespace Orvik::AppEngine

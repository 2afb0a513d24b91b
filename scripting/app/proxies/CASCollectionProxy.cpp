/*
 * Mirrors a model collection as a vector of proxy sets and follows its two change events. A count
 * announcement opens an update and drops surplus sets; the items event closes the update through
 * the end command. Index then serves scripts from whatever sets are bound.
 */
#include "scripting/app/proxies/CASCollectionProxy.h"

#include "datamodel/IConstCollection.h"
#include "foundation/core/ICommand.h"
#include "scripting/app/proxies/CASProxySet.h"

namespace Orvik::AppEngineAngelScript
{
CASCollectionProxy::CASCollectionProxy(CASProxySet& set, DataModel::IConstCollection* collection,
                                       std::size_t elementReserve, Core::ICommand* updateBegin,
                                       Core::ICommand* updateEnd)
    : CASProxyBase(set, kCollectionProxy), m_collection(collection), m_elementReserve(elementReserve),
      m_updateBegin(updateBegin), m_updateEnd(updateEnd),
      m_countChanging(this, &CASCollectionProxy::OnCountChanging),
      m_itemsChanged(this, &CASCollectionProxy::OnItemsChanged)
{
    if (m_collection != nullptr)
    {
        m_collection->GetCountChangedEvent().Connect(&m_countChanging);
        m_collection->GetItemsChangedEvent().Connect(&m_itemsChanged);
    }
}

CASCollectionProxy::~CASCollectionProxy()
{
    // The qualified call names this class's version, as virtual dispatch in a destructor would not
    // reach a derived one anyway.
    CASCollectionProxy::Disconnect();
}

void CASCollectionProxy::Disconnect()
{
    if (m_collection != nullptr)
    {
        m_collection->GetCountChangedEvent().RemoveAllOf(&m_countChanging);
        m_collection->GetItemsChangedEvent().RemoveAllOf(&m_itemsChanged);
        m_collection = nullptr;
    }
    // Runs even without a collection, since element sets can exist independently of it.
    SetElementCount(0);
}

void CASCollectionProxy::SetElementCount(std::size_t n)
{
    while (m_elements.size() > n)
    {
        CASProxySet* element = m_elements.back();
        m_elements.pop_back();
        // Release gives up only this object's reference, so the proxies are disconnected first in
        // case the set lives on elsewhere.
        element->DisconnectScriptProxies();
        element->Release();
    }
    while (m_elements.size() < n)
    {
        m_elements.push_back(new CASProxySet(m_elementReserve, GetSet().GetOwner()));
    }
}

CASProxyBase* CASCollectionProxy::Index(unsigned index)
{
    if (!MayAccess())
    {
        return nullptr;
    }
    if (index >= m_elements.size())
    {
        Raise("Index out of bounds");
        return nullptr;
    }
    CASProxySet* element = m_elements[index];
    // Sets created by SetElementCount start unbound, so a valid index can still have no object to
    // return.
    if (!element->IsBound() || element->GetElementObject() == nullptr)
    {
        Raise("Uninitialized element at Index");
        return nullptr;
    }
    return element->GetElementObject()->proxy;
}

void CASCollectionProxy::OnCountChanging(int count)
{
    // The flag makes several count announcements in a row share one begin command.
    if (!m_updating)
    {
        m_updating = true;
        m_updateBegin->Execute();
    }
    // Only shrinking happens here: with 5 sets, a count of 3 drops indexes 3 and 4, while 8 adds
    // none. The sign test must precede the cast, which would turn a negative count into a huge
    // one.
    if (count >= 0 && std::size_t(count) < m_elements.size())
    {
        SetElementCount(std::size_t(count));
    }
}

void CASCollectionProxy::OnItemsChanged()
{
    // Items may change with no count announced before; the begin command still has to precede the
    // end command.
    if (!m_updating)
    {
        m_updateBegin->Execute();
    }
    // Cleared before the end command, so a count change announced during that command opens a new
    // update.
    m_updating = false;
    m_updateEnd->Execute();
}
} // namespace Orvik::AppEngineAngelScript

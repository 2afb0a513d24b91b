#pragma once

#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "scripting/app/proxies/CASProxyBase.h"

#include <cstddef>
#include <vector>

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::DataModel
{
class IConstCollection;
}

namespace Orvik::AppEngineAngelScript
{
// A collection's script object: one proxy set per element, indexed by
// element number. The collection announces a new count before its items
// change (elements from that count on lose their proxies: the update begins)
// and the end of the change afterwards (the update ends; the engine then
// builds the script objects of elements that have none).
class CASCollectionProxy : public CASProxyBase
{
public:
    CASCollectionProxy(CASProxySet& set, DataModel::IConstCollection* collection, std::size_t elementReserve,
                       Core::ICommand* updateBegin, Core::ICommand* updateEnd);
    ~CASCollectionProxy() override;
    void Disconnect() override;

    // Drops the sets at n and beyond (their proxies die), creates unbound
    // sets up to n.
    void SetElementCount(std::size_t n);
    std::size_t GetElementCount() const { return m_elements.size(); }
    CASProxySet* GetElementSet(std::size_t index) const { return m_elements[index]; }
    DataModel::IConstCollection* GetCollection() const { return m_collection; }

    // The element's script object; raises "Index out of bounds" or
    // "Uninitialized element at Index" and answers null otherwise.
    CASProxyBase* Index(unsigned index);

private:
    void OnCountChanging(int count);
    void OnItemsChanged();

    DataModel::IConstCollection* m_collection;
    std::size_t m_elementReserve;
    std::vector<CASProxySet*> m_elements;
    Core::ICommand* m_updateBegin;
    Core::ICommand* m_updateEnd;
    bool m_updating = false;
    Core::TArgCommand<CASCollectionProxy, int> m_countChanging;
    Core::TCommand<CASCollectionProxy> m_itemsChanged;
};
} // namespace Orvik::AppEngineAngelScript

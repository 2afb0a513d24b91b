/*
 * Keeps a family of proxies and their storage alive under one count, and cuts them off from the
 * model either all at once or per model object. Disconnecting leaves the memory in place, so
 * script handles still point at valid but dead proxies.
 */
#include "scripting/app/proxies/CASProxySet.h"

#include "scripting/app/proxies/CASCollectionProxy.h"

namespace Orvik::AppEngineAngelScript
{
CASProxySet::CASProxySet(std::size_t reserve, std::thread::id owner) : m_owner(owner)
{
    m_storage.reserve(reserve);
    m_proxies.reserve(reserve);
}

CASProxySet::~CASProxySet()
{
    DisconnectScriptProxies();
    for (CASProxyBase*& proxy : m_proxies)
    {
        // Only the destructor is run, since the proxies lie in the blocks' memory; m_storage frees
        // that afterwards, as a member.
        proxy->~CASProxyBase();
        proxy = nullptr;
    }
}

CASProxySet::CBlock& CASProxySet::AddStorage(std::size_t proxyBytes, std::vector<std::string> keys)
{
    auto block = std::make_unique<CBlock>();
    block->slotOffset = proxyBytes;
    // With 64 proxy bytes, 3 keys and 8-byte pointers this allocates 88 zeroed bytes, and the
    // slots start at offset 64.
    block->memory = std::make_unique<std::byte[]>(proxyBytes + keys.size() * sizeof(void*));
    block->keys = std::move(keys);
    m_storage.push_back(std::move(block));
    return *m_storage.back();
}

void CASProxySet::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

void CASProxySet::DisconnectScriptProxies()
{
    for (CASProxyBase* proxy : m_proxies)
    {
        if (proxy != nullptr)
        {
            proxy->Disconnect();
        }
    }
}
void CASProxySet::DisconnectProxiesOf(const Runtime::IDynamicObject* object)
{
    for (CASProxyBase* proxy : m_proxies)
    {
        if (proxy == nullptr)
        {
            continue;
        }
        if (proxy->GetObject() == object)
        {
            proxy->Disconnect();
        }
        if (proxy->GetKind() == kCollectionProxy)
        {
            const auto* collection = static_cast<const CASCollectionProxy*>(proxy);
            for (std::size_t i = 0; i < collection->GetElementCount(); ++i)
            {
                // Elements live in sets of their own, which m_proxies does not list, hence the
                // recursion.
                collection->GetElementSet(i)->DisconnectProxiesOf(object);
            }
        }
    }
}
} // namespace Orvik::AppEngineAngelScript

/*
 * Owns proxies that live inside raw byte blocks, under a shared atomic reference count. Teardown
 * runs in order: disconnect, explicit destructor calls, then m_storage frees the bytes.
 */
#include "scripting/proxies/CASProxySet.h"

#include "scripting/proxies/CASProxyBase.h"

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
        proxy->~CASProxyBase();
        proxy = nullptr;
    }
}

CASProxySet::CBlock& CASProxySet::AddStorage(std::size_t proxyBytes, std::vector<std::string> keys)
{
    auto block = std::make_unique<CBlock>();
    block->slotOffset = proxyBytes;
    // One pointer slot per key follows the proxy bytes: 64 bytes and 3 keys with 8-byte pointers
    // give 88. The size is taken before keys is moved from.
    block->memory = std::make_unique<std::byte[]>(proxyBytes + keys.size() * sizeof(void*));
    block->keys = std::move(keys);
    m_storage.push_back(std::move(block));
    return *m_storage.back();
}

void CASProxySet::Release()
{
    // fetch_sub returns the old count, so 1 means this was the last reference.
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
} // namespace Orvik::AppEngineAngelScript

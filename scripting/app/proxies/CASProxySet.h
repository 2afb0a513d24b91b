#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngineAngelScript
{
class CASProxyBase;

// A family of script proxies with one shared reference count: the storage
// blocks of the proxies and of their child handle slots, freed together when
// the last reference goes. The creator holds the first reference; every
// script handle to any proxy of the set holds one more. The set remembers the
// thread that owns its model objects.
class CASProxySet
{
public:
    // One script object: a proxy (none for the root of a model) followed by
    // one handle slot per child, with the child keys it was laid out for.
    struct CBlock
    {
        std::unique_ptr<std::byte[]> memory;
        CASProxyBase* proxy = nullptr;
        std::size_t slotOffset = 0;
        std::vector<std::string> keys;

        void** Slots() const { return reinterpret_cast<void**>(memory.get() + slotOffset); }
    };

    CASProxySet(std::size_t reserve, std::thread::id owner);
    CASProxySet(const CASProxySet&) = delete;
    CASProxySet& operator=(const CASProxySet&) = delete;

    // A zero-filled block of proxyBytes followed by one slot per key; the set
    // frees it.
    CBlock& AddStorage(std::size_t proxyBytes, std::vector<std::string> keys);
    // Called by each proxy's constructor.
    void AddProxy(CASProxyBase* proxy) { m_proxies.push_back(proxy); }

    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // At zero: every proxy is disconnected, then destroyed, then the storage
    // and the set are freed.
    void Release();
    int GetReferenceCount() const { return m_references.load(); }

    // Every proxy of the set becomes dead; the set and its storage stay.
    void DisconnectScriptProxies();
    // The proxies of one model object become dead, here and in the element
    // sets of the set's collections: the object is going away.
    void DisconnectProxiesOf(const Runtime::IDynamicObject* object);

    void SetElementObject(CBlock* block) { m_elementObject = block; }
    CBlock* GetElementObject() const { return m_elementObject; }
    void MarkBound() { m_bound = true; }
    bool IsBound() const { return m_bound; }

    std::thread::id GetOwner() const { return m_owner; }
    std::size_t GetProxyCount() const { return m_proxies.size(); }

private:
    ~CASProxySet();

    std::vector<CASProxyBase*> m_proxies;
    std::atomic<int> m_references{1};
    std::vector<std::unique_ptr<CBlock>> m_storage;
    CBlock* m_elementObject = nullptr;
    bool m_bound = false;
    std::thread::id m_owner;
};
} // namespace Orvik::AppEngineAngelScript

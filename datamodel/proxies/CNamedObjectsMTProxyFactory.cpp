/*
 * Creates and destroys cross-thread proxies through a table of makers keyed by interface
 * identifier. Create picks the maker, has a lookup command find the object on the source thread,
 * builds the proxy on the calling thread and records it in a registry. DestroyObject releases only
 * what it can take back out of that registry.
 */
#include "datamodel/proxies/CNamedObjectsMTProxyFactory.h"

#include "datamodel/proxies/ProxyMakers.h"

#include "foundation/core/ICommand.h"

#include <mutex>
#include <unordered_map>

namespace Orvik::DataModel::Objects
{
namespace
{
// The proxies that proxy factories made and nobody destroyed yet, with their
// makers, so that DestroyObject deletes nothing else.
class CMadeProxies
{
public:
    // One registry serves every factory, so a proxy can be destroyed through another factory than
    // the one that made it.
    static CMadeProxies& Instance()
    {
        static CMadeProxies made;
        return made;
    }

    void Add(void* proxy, const ProxyMaker* maker)
    {
        std::lock_guard lock(m_mutex);
        m_proxies.emplace(proxy, maker);
    }

    // The maker of a made proxy, which is forgotten; null for anything else.
    const ProxyMaker* Take(void* proxy)
    {
        // Find and erase share one lock, so of two calls for the same proxy only one gets the
        // maker.
        std::lock_guard lock(m_mutex);
        const auto found = m_proxies.find(proxy);
        if (found == m_proxies.end())
        {
            return nullptr;
        }
        const ProxyMaker* maker = found->second;
        // The entry must go before the proxy is deleted: a new proxy may get the same address, and
        // emplace would keep the old maker.
        m_proxies.erase(found);
        return maker;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<void*, const ProxyMaker*> m_proxies;
};

// Finds an object's interface on the source thread: the dictionary has no
// lock of its own.
class CLookup : public Core::ICommand
{
public:
    CLookup(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* name,
            const char* interfaceId)
        : m_dictionary(dictionary), m_name(name), m_interfaceId(interfaceId)
    {
    }

    // The name and identifier are borrowed pointers, which holds because the caller blocks in
    // InvokeSync until this has run.
    void Execute() override
    {
        Runtime::IDynamicObject* object = m_dictionary.Find(m_name);
        found = object == nullptr ? nullptr : object->GetInterface(m_interfaceId);
    }

    void* found = nullptr;

private:
    const Runtime::IConstDynamicObjectsDictionary& m_dictionary;
    const char* m_name;
    const char* m_interfaceId;
};

class CNamesLookup : public Core::ICommand
{
public:
    explicit CNamesLookup(const Runtime::IConstDynamicObjectsDictionary& dictionary)
        : m_dictionary(dictionary)
    {
    }

    void Execute() override { names = m_dictionary.GetNames(); }

    Containers::IConstValueIterator<const char*>* names = nullptr;

private:
    const Runtime::IConstDynamicObjectsDictionary& m_dictionary;
};
} // namespace

CNamedObjectsMTProxyFactory::CNamedObjectsMTProxyFactory(
    const Runtime::IConstDynamicObjectsDictionary* dictionary, System::IThreadInvoker* sourceInvoker)
    : m_dictionary(dictionary), m_sourceInvoker(sourceInvoker)
{
    // Builds the table of proxy makers on the first construction.
    FindProxyMaker(nullptr);
}

void* CNamedObjectsMTProxyFactory::Create(const char* name, const char* interfaceId, void* context) const
{
    const ProxyMaker* maker = FindProxyMaker(interfaceId);
    if (maker == nullptr)
    {
        return nullptr;
    }
    // The object is asked for the interface the maker needs as its source, not for the one the
    // caller named.
    CLookup lookup(*m_dictionary, name, maker->sourceInterfaceId);
    m_sourceInvoker->InvokeSync(&lookup, false);
    if (lookup.found == nullptr)
    {
        return nullptr;
    }
    // The cast from void* is right only if the caller passed an IThreadInvoker*, not a pointer to
    // a derived class.
    void* proxy = maker->create(lookup.found, static_cast<System::IThreadInvoker*>(context), m_sourceInvoker);
    CMadeProxies::Instance().Add(proxy, maker);
    return proxy;
}

// The name is ignored, so true does not promise that Create finds the object.
bool CNamedObjectsMTProxyFactory::CanCreate(const char*, const char* interfaceId) const
{
    return FindProxyMaker(interfaceId) != nullptr;
}

bool CNamedObjectsMTProxyFactory::DestroyObject(void* object, const char* interfaceId) const
{
    if (object == nullptr || FindProxyMaker(interfaceId) == nullptr)
    {
        return false;
    }
    // The recorded maker does the deleting; interfaceId only has to be a known one. A second call
    // for the same proxy finds no entry and returns false.
    const ProxyMaker* maker = CMadeProxies::Instance().Take(object);
    if (maker == nullptr)
    {
        return false;
    }
    // Runs outside the registry lock, since a proxy's destructor may wait for the source thread.
    maker->destroy(object);
    return true;
}

Containers::IConstValueIterator<const char*>* CNamedObjectsMTProxyFactory::GetNames() const
{
    CNamesLookup lookup(*m_dictionary);
    m_sourceInvoker->InvokeSync(&lookup, false);
    return lookup.names;
}
} // namespace Orvik::DataModel::Objects

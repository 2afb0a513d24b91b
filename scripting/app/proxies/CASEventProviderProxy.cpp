/*
 * Passes a model event on to script callbacks, holding one reference to each stored callback. The
 * first callback connects the listener, and removing the last one or disconnecting the proxy takes
 * it off. When the event fires, the callbacks run one after another on the script context already
 * active on the thread.
 */
#include "scripting/app/proxies/CASEventProviderProxy.h"

#include "foundation/core/IEventProvider.h"
#include "scripting/app/proxies/CASProxySet.h"

#include <string>
#include <thread>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

namespace
{
// Identifies a callback by its declaration and, for a delegate, its object, because separate
// delegate objects can stand for the same method and pointer comparison would miss them.
struct SCallbackKey
{
    std::string declaration;
    void* object = nullptr;

    explicit SCallbackKey(asIScriptFunction& callback)
    {
        asIScriptFunction* function = callback.GetDelegateFunction();
        // A plain function has no delegate target, so its object stays null and the declaration
        // alone decides.
        object = function != nullptr ? callback.GetDelegateObject() : nullptr;
        declaration = (function != nullptr ? function : &callback)->GetDeclaration(true, true, true);
    }
    bool operator==(const SCallbackKey& other) const
    {
        return object == other.object && declaration == other.declaration;
    }
};
} // namespace

CASEventProviderProxy::CASEventProviderProxy(CASProxySet& set, Core::IEventProvider* provider)
    : CASProxyBase(set, kEventProxy), m_provider(provider), m_listener(this, &CASEventProviderProxy::OnEvent)
{
}

CASEventProviderProxy::~CASEventProviderProxy()
{
    CASEventProviderProxy::Disconnect();
}

void CASEventProviderProxy::Disconnect()
{
    if (m_provider != nullptr && !m_callbacks.empty())
    {
        m_provider->RemoveAllOf(&m_listener);
    }
    m_provider = nullptr;
    std::vector<asIScriptFunction*> callbacks;
    // The member list is emptied before any reference is released, so code triggered by a release
    // finds no callbacks here.
    callbacks.swap(m_callbacks);
    for (asIScriptFunction* callback : callbacks)
    {
        callback->Release();
    }
}

CASEventProviderProxy& CASEventProviderProxy::AddCallback(asIScriptFunction* callback)
{
    if (Check(m_provider) && callback != nullptr)
    {
        // The stored entry gets its own reference, because the incoming one is given back below on
        // each path, including a failed Check.
        callback->AddRef();
        m_callbacks.push_back(callback);
        if (m_callbacks.size() == 1)
        {
            m_provider->Connect(&m_listener);
        }
    }
    if (callback != nullptr)
    {
        callback->Release();
    }
    return *this;
}

CASEventProviderProxy& CASEventProviderProxy::RemoveCallback(asIScriptFunction* callback)
{
    if (Check(m_provider) && callback != nullptr)
    {
        const SCallbackKey key(*callback);
        for (auto it = m_callbacks.begin(); it != m_callbacks.end(); ++it)
        {
            if (SCallbackKey(**it) == key)
            {
                asIScriptFunction* found = *it;
                // Erasing comes before Release, so the list never holds a pointer whose reference
                // is gone. Only one entry goes: a callback added twice remains once.
                m_callbacks.erase(it);
                found->Release();
                break;
            }
        }
        if (m_callbacks.empty())
        {
            m_provider->RemoveAllOf(&m_listener);
        }
    }
    if (callback != nullptr)
    {
        callback->Release();
    }
    return *this;
}

void CASEventProviderProxy::OnEvent()
{
    asIScriptContext* context = asGetActiveContext();
    // Callbacks need a running context to nest in, and must stay on the set's owner thread;
    // otherwise the event is dropped, not queued.
    if (context == nullptr || std::this_thread::get_id() != GetSet().GetOwner() || m_callbacks.empty())
    {
        return;
    }
    CASProxySet& set = GetSet();
    set.AddRef();
    // Changes to the list take effect at the next event: a callback detached during this loop
    // still runs, and one attached now waits.
    const std::vector<asIScriptFunction*> snapshot = m_callbacks;
    for (asIScriptFunction* callback : snapshot)
    {
        callback->AddRef();
    }
    for (asIScriptFunction* callback : snapshot)
    {
        // PushState saves the interrupted script's state so the context can be reused. Each
        // successful push needs its PopState, even when Prepare fails, or the outer script could
        // not resume.
        if (context->PushState() >= 0)
        {
            if (context->Prepare(callback) >= 0)
            {
                context->Execute();
            }
            context->PopState();
        }
    }
    for (asIScriptFunction* callback : snapshot)
    {
        callback->Release();
    }
    // Must come last, as this may release the set that keeps the proxy alive; the local reference
    // avoids going through the proxy again.
    set.Release();
}
} // namespace Orvik::AppEngineAngelScript

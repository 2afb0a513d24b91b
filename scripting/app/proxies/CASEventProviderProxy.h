#pragma once

#include "foundation/core/TCommand.h"
#include "scripting/app/proxies/CASProxyBase.h"
#include "scripting/binding/AngelScript.h"

#include <vector>

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::AppEngineAngelScript
{
// "Ov::Event": script callbacks attached to a model event. They run when the
// event fires while a script runs on the owner thread, nested in that run.
// The proxy listens to the event exactly while it has callbacks.
class CASEventProviderProxy : public CASProxyBase
{
public:
    CASEventProviderProxy(CASProxySet& set, Core::IEventProvider* provider);
    ~CASEventProviderProxy() override;
    void Disconnect() override;

    // Both take over the reference that comes with the callback.
    CASEventProviderProxy& AddCallback(AngelScriptEngine::asIScriptFunction* callback);
    // Detaches the first callback of the same function (and, for a delegate,
    // the same object).
    CASEventProviderProxy& RemoveCallback(AngelScriptEngine::asIScriptFunction* callback);

    std::size_t GetCallbackCount() const { return m_callbacks.size(); }

private:
    // Runs a snapshot of the callbacks, each and the set held, so that a
    // callback may attach, detach or drop the last handle to this proxy.
    void OnEvent();

    Core::IEventProvider* m_provider;
    Core::TCommand<CASEventProviderProxy> m_listener;
    std::vector<AngelScriptEngine::asIScriptFunction*> m_callbacks;
};
} // namespace Orvik::AppEngineAngelScript

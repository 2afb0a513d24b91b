/*
 * Relays a source event to the proxy's own listeners. The relay command is connected and removed
 * on the source thread; when it fires, OnSourceEvent either notifies in place or posts the notify
 * command to the target thread.
 */
#include "datamodel/proxies/CEventProviderMTProxy.h"

namespace Orvik::DataModel
{
CEventProviderMTProxy::CEventProviderMTProxy(Core::IEventProvider* sourceEvent,
                                             System::IThreadInvoker* target,
                                             System::IThreadInvoker* sourceInvoker)
    : m_sourceInvoker(sourceInvoker), m_target(target), m_sourceEvent(sourceEvent),
      m_relay(this, &CEventProviderMTProxy::OnSourceEvent),
      m_notify(this, &CEventProviderMTProxy::NotifyListeners)
{
    m_sourceInvoker->InvokeSync(new Command(this, &CEventProviderMTProxy::ConnectToSource), true);
}

CEventProviderMTProxy::~CEventProviderMTProxy()
{
    // The relay is removed before the revoke; in the opposite order the source could still post in
    // between.
    m_sourceInvoker->InvokeSync(new Command(this, &CEventProviderMTProxy::DisconnectFromSource), true);
    m_postedWork.Revoke();
}

void CEventProviderMTProxy::ConnectToSource()
{
    m_sourceEvent->Connect(&m_relay);
}

void CEventProviderMTProxy::DisconnectFromSource()
{
    m_sourceEvent->RemoveAllOf(&m_relay);
}

void CEventProviderMTProxy::OnSourceEvent()
{
    // The null test must come first, as it guards the IsCurrentThread call.
    if (m_target == nullptr || m_target->IsCurrentThread())
    {
        NotifyListeners();
        return;
    }
    m_target->InvokeAsync(m_postedWork.Wrap(&m_notify, false), true);
}

void CEventProviderMTProxy::NotifyListeners()
{
    CMTEventProvider::Notify();
}
} // namespace Orvik::DataModel

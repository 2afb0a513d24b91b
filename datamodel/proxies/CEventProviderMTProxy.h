#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/core/TCommand.h"
#include "system/CMTEventProvider.h"
#include "system/CPostedWorkGuard.h"
#include "system/IThreadInvoker.h"

namespace Orvik::DataModel
{
// Re-fires the events of an event provider that lives on another thread (the
// source thread) for listeners on the target thread: every source event
// becomes one notification, nothing merged or dropped. Without a target
// invoker, or when the source fires on the target thread, the listeners run
// at once; otherwise the notification is posted, through the proxy's
// posted-work guard, so posts still queued when the proxy goes do nothing.
//
// Listeners may connect and disconnect from any thread. Construction and
// destruction each run one command synchronously on the source thread; the
// proxy is destroyed on its target thread. The source event and both
// invokers outlive the proxy.
class CEventProviderMTProxy : public System::CMTEventProvider
{
public:
    CEventProviderMTProxy(Core::IEventProvider* sourceEvent, System::IThreadInvoker* target,
                          System::IThreadInvoker* sourceInvoker);
    CEventProviderMTProxy(const CEventProviderMTProxy&) = delete;
    CEventProviderMTProxy& operator=(const CEventProviderMTProxy&) = delete;
    // The proxy's listeners are neither notified nor deleted.
    ~CEventProviderMTProxy() override;

private:
    using Command = Core::TCommand<CEventProviderMTProxy>;

    void ConnectToSource();
    void DisconnectFromSource();
    void OnSourceEvent();
    void NotifyListeners();

    System::IThreadInvoker* const m_sourceInvoker;
    System::IThreadInvoker* const m_target;
    Core::IEventProvider* const m_sourceEvent;
    Command m_relay;
    Command m_notify;
    // Last: its posts touch everything above.
    System::CPostedWorkGuard m_postedWork;
};
} // namespace Orvik::DataModel

/*
 * Carries a late value from the delivering thread to the capture. Execute parks the value under
 * the lock, then runs Apply directly or posts it to the invoker. The posted command holds no value
 * itself: Apply takes whatever is parked when it runs, so a newer delivery supersedes an older one
 * still waiting.
 */
#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"

#include "datamodel/objects/IDelayLoadedValue.h"
#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/core/TCommand.h"
#include "system/IThreadInvoker.h"

namespace Orvik::DataModel::Objects
{
CCustomPropertyDelayLoadHandler::CCustomPropertyDelayLoadHandler(ICaptureCustomProperty* capture,
                                                                 System::IThreadInvoker* invoker)
    : m_capture(capture), m_invoker(invoker), m_hadValue(false)
{
}

CCustomPropertyDelayLoadHandler::~CCustomPropertyDelayLoadHandler()
{
    // The source is cut off first, then the applies already posted are revoked.
    m_connection.reset();
    m_posted.Revoke();
}

void CCustomPropertyDelayLoadHandler::Attach(IDynamicPropertyValue* value)
{
    m_connection.reset();
    auto* delayed = value != nullptr ? static_cast<IDelayLoadedValue*>(
                                           value->GetInterface(Runtime::TTypeIdentity<IDelayLoadedValue>::Id))
                                     : nullptr;
    // A value without this interface is simply not watched.
    if (delayed != nullptr)
    {
        m_connection.reset(delayed->ConnectLoadHandler(this));
    }
}

void CCustomPropertyDelayLoadHandler::Execute(IDynamicPropertyValue* value)
{
    {
        const std::lock_guard lock(m_pendingLock);
        m_pending.reset(value);
    }
    if (m_invoker == nullptr || m_invoker->IsCurrentThread())
    {
        Apply();
        return;
    }
    m_invoker->InvokeAsync(m_posted.Wrap(new Core::TCommand<CCustomPropertyDelayLoadHandler>(
                                             this, &CCustomPropertyDelayLoadHandler::Apply),
                                         true),
                           true);
}

void CCustomPropertyDelayLoadHandler::Apply()
{
    m_connection.reset();
    std::unique_ptr<IDynamicPropertyValue> value;
    {
        const std::lock_guard lock(m_pendingLock);
        // Moved out so that the lock is not held while the capture and its listeners run.
        value = std::move(m_pending);
    }
    // Stored before the event, so that its listeners can ask HasLoadedValue. A delivered null
    // gives false and leaves the capture untouched, yet the event still fires.
    m_hadValue.store(value != nullptr);
    if (value != nullptr)
    {
        m_capture->SetValue(*value);
    }
    m_loaded.Notify();
}
} // namespace Orvik::DataModel::Objects

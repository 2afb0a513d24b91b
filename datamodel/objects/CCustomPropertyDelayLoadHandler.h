#pragma once

#include "datamodel/CaptureIdentities.h"

#include "foundation/core/IDisconnect.h"
#include "foundation/core/TIArgCommand.h"
#include "system/CMTEventProvider.h"
#include "system/CPostedWorkGuard.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::DataModel::Objects
{
// Brings the final value of a custom-property value that loads later onto
// the capture (borrowed), on the invoker's thread (borrowed, may be null:
// then on the loading thread), and fires its loaded event after each apply.
// Applies posted to the invoker are dropped once the handler is gone.
class CCustomPropertyDelayLoadHandler : public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
public:
    CCustomPropertyDelayLoadHandler(ICaptureCustomProperty* capture, System::IThreadInvoker* invoker);
    CCustomPropertyDelayLoadHandler(const CCustomPropertyDelayLoadHandler&) = delete;
    CCustomPropertyDelayLoadHandler& operator=(const CCustomPropertyDelayLoadHandler&) = delete;
    // Disconnects from the watched value; a pending value is deleted.
    ~CCustomPropertyDelayLoadHandler() override;

    // Watches the value (may be null) when it loads later, dropping the
    // previous watch.
    void Attach(IDynamicPropertyValue* value);

    // Called by the watched value with its final value (owned from here on).
    // A later delivery replaces a value not yet applied.
    void Execute(IDynamicPropertyValue* value) override;

    Core::IEventProvider& GetLoadedEvent() { return m_loaded; }
    // Whether the last apply had a value to set.
    bool HasLoadedValue() const { return m_hadValue.load(); }

private:
    void Apply();

    ICaptureCustomProperty* m_capture;
    System::IThreadInvoker* m_invoker;
    System::CMTEventProvider m_loaded;
    std::mutex m_pendingLock;
    std::unique_ptr<IDynamicPropertyValue> m_pending;
    std::unique_ptr<Core::IDisconnect> m_connection;
    std::atomic<bool> m_hadValue;
    System::CPostedWorkGuard m_posted;
};
} // namespace Orvik::DataModel::Objects

#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/IConstObjectInfo.h"

#include "foundation/core/TCommand.h"
#include "system/CMTEventProvider.h"
#include "system/CPostedWorkGuard.h"
#include "system/IThreadInvoker.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{
// A description for the target thread that stands for a description on the
// source thread: name and description are cached and pulled again after the
// source changed; the metadata is the source's own object. A change of the
// source is announced on the target thread (posted through the proxy's
// posted-work guard), or at once on the source thread without a target
// invoker. Listeners may connect from any thread.
//
// Created and destroyed on the target thread; both block on one command run
// on the source thread. The source and both invokers outlive the proxy.
class CConstObjectInfoProxy : public virtual IConstObjectInfo
{
public:
    CConstObjectInfoProxy(const IConstObjectInfo* source, System::IThreadInvoker* target,
                          System::IThreadInvoker* sourceInvoker);
    CConstObjectInfoProxy(const CConstObjectInfoProxy&) = delete;
    CConstObjectInfoProxy& operator=(const CConstObjectInfoProxy&) = delete;
    ~CConstObjectInfoProxy() override;

    const char* GetName() const override;
    const char* GetDescription() const override;
    const Runtime::IClonableNamedObjectsFactory* GetMetaData() const override;
    Core::IEventProvider& GetEventProvider() const override { return m_changed; }

private:
    using Command = Core::TCommand<CConstObjectInfoProxy>;

    void ConnectToSource();
    void DisconnectFromSource();
    void OnSourceInfoChanged();
    void NotifyInfoChanged();
    void PullInfo();
    void RefreshInfo() const;

    const IConstObjectInfo* const m_source;
    System::IThreadInvoker* const m_sourceInvoker;
    CObjectInfo m_info;
    System::IThreadInvoker* const m_target;
    mutable System::CMTEventProvider m_changed;
    Core::ICommand* m_listener = nullptr;
    std::atomic<bool> m_stale{true};
    Command m_notifyInfoChanged;
    mutable Command m_pullInfo;
    // Last: its posts touch everything above.
    System::CPostedWorkGuard m_postedWork;
};
} // namespace Orvik::DataModel::Objects

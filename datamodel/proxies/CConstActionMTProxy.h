#pragma once

#include "datamodel/objects/CActionInfo.h"
#include "datamodel/proxies/IConstActionProxy.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "system/CCriticalSection.h"
#include "system/CPostedWorkGuard.h"
#include "system/IThreadInvoker.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{
// A read-only action for one thread (the target thread) that stands for an
// action on another one (the source thread). It caches the enabled state,
// the executing state and the description (name, description and metadata;
// never an icon), and runs Execute synchronously on the source thread.
//
// The source's executing changes are posted to the target thread as counting
// commands; enable and description changes only mark the cache stale and post
// a wake-up, served by UpdateProxyValue. Without a target invoker nothing is
// posted: enable and description changes wait for an explicit
// UpdateProxyValue and the source's executing changes are not followed.
// Every post goes through the proxy's posted-work guard.
//
// Created and destroyed on the target thread; both block on one command run
// on the source thread. The source and both invokers outlive the proxy.
class CConstActionMTProxy : public virtual IConstActionProxy
{
public:
    // Reads the source's enabled and executing states and its description.
    CConstActionMTProxy(IConstAction* source, System::IThreadInvoker* target,
                        System::IThreadInvoker* sourceInvoker);
    CConstActionMTProxy(const CConstActionMTProxy&) = delete;
    CConstActionMTProxy& operator=(const CConstActionMTProxy&) = delete;
    ~CConstActionMTProxy() override;

    bool IsEnabled() const override { return m_enabled.load(); }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    bool IsExecuting() const override { return m_executingCount.load() != 0; }
    Core::IEventProvider& GetExecutingChangedEvent() override { return m_executingChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }
    // Nothing while the proxy holds the action disabled; otherwise runs the
    // source and fires the executing-changed event before and after, whatever
    // the source fires meanwhile.
    void Execute() override;

    void UpdateProxyValue() override;
    void SetUpdateEnabled(bool enabled) override;

private:
    using Command = Core::TCommand<CConstActionMTProxy>;

    // The cached description, with its notification open to the proxy.
    class CCachedInfo : public CActionInfo
    {
    public:
        using CActionInfo::NotifyChanged;
    };

    void ConnectToSource();
    void DisconnectFromSource();
    void OnSourceExecutingChanged();
    void OnSourceEnableChanged();
    void OnSourceInfoChanged();
    void Post(Core::ICommand& command);
    void IncrementExecuting();
    void DecrementExecuting();
    void Update();
    void RefreshInfo();
    void PullEnabled();
    void PullInfo();
    void ExecuteSource();

    Core::CDestroyGuard m_destroyGuard;
    CCachedInfo m_info;
    Command m_incrementExecuting;
    Command m_decrementExecuting;
    Command m_update;
    Command m_pullInfo;
    Command m_pullEnabled;
    Command m_executeSource;
    Core::ICommand* m_executingListener = nullptr;
    Core::ICommand* m_enableListener = nullptr;
    Core::ICommand* m_infoListener = nullptr;
    System::IThreadInvoker* const m_target;
    System::IThreadInvoker* const m_sourceInvoker;
    IConstAction* const m_source;
    Core::CEventProvider m_enableChanged;
    Core::CEventProvider m_executingChanged;
    std::atomic<bool> m_enabled{true};
    std::atomic<int> m_executingCount{0};
    std::atomic<bool> m_executingThroughProxy{false};
    std::atomic<bool> m_updateEnabled{true};
    std::atomic<bool> m_infoStale{false};
    std::atomic<bool> m_enabledStale{false};
    System::CCriticalSection m_lock;
    // Last: its posts touch everything above.
    System::CPostedWorkGuard m_postedWork;
};
} // namespace Orvik::DataModel::Objects

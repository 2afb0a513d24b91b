#pragma once

#include "datamodel/objects/CActionInfo.h"
#include "datamodel/objects/IConstActionWrapper.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

#include <memory>

namespace Orvik::AppEngine
{
class ICustomAction;

// The model action of an application action (owned). An asynchronous action
// (one with a completion event) counts as running from the start of a run
// until its last pending run has completed; a synchronous one only while it
// executes. Disabled, it does nothing when executed. A run that destroys the
// wrapper (an action unloading its own skin) leaves it untouched afterwards.
class CCustomActionWrapper : public virtual DataModel::Objects::IConstActionWrapper
{
public:
    explicit CCustomActionWrapper(ICustomAction* action);
    CCustomActionWrapper(const CCustomActionWrapper&) = delete;
    CCustomActionWrapper& operator=(const CCustomActionWrapper&) = delete;
    ~CCustomActionWrapper() override;

    void Execute() override;
    bool IsExecuting() const override { return m_running != 0; }
    Core::IEventProvider& GetExecutingChangedEvent() override { return m_runningChanged; }
    const DataModel::Objects::IConstActionInfo& GetInfo() const override { return m_info; }
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;
    // Stops listening for completions, then disconnects the action.
    void Disconnect() override;

    DataModel::Objects::CActionInfo& GetActionInfo() { return m_info; }
    ICustomAction* GetCustomAction() const { return m_action.get(); }

private:
    void OnCompletion();
    void StopListening();
    void Leave();

    DataModel::Objects::CActionInfo m_info;
    std::unique_ptr<ICustomAction> m_action;
    std::unique_ptr<Core::TCommand<CCustomActionWrapper>> m_completionListener;
    Core::CEventProvider m_runningChanged;
    Core::CEventProvider m_enableChanged;
    Core::CDestroyGuard m_destroyGuard;
    int m_running = 0;
    bool m_enabled = true;
};
} // namespace Orvik::AppEngine

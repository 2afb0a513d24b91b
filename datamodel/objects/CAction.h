#pragma once

#include "datamodel/objects/CActionInfo.h"
#include "datamodel/objects/IAction.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TOwnership.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{
// The plain action: runs a command when executed and enabled, announcing the
// start and the end of the outermost execution. Used on one thread.
//
// The command may disconnect the action, replace its command or destroy the
// action while it runs: a command that the action owned lives until the
// outermost execution returns, and a destroyed action's executions stop at
// once.
class CAction : public virtual IAction, public virtual Core::IDisconnect
{
public:
    CAction(Core::ICommand* command, bool owned);
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    ~CAction() override;

    // Nothing when disabled or without a command. Nested executions (the
    // command executes its own action) notify only at the outermost level.
    void Execute() override;
    bool IsExecuting() const override { return m_executing.load() != 0; }
    Core::IEventProvider& GetExecutingChangedEvent() override { return m_executingChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }
    bool IsEnabled() const override { return m_enabled.load(); }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    // Notifies only when the state changes.
    void SetEnabled(bool enabled) override;
    // Drops the command (deleting it when owned); later executions do nothing.
    void Disconnect() override;

    // Replaces the command; an owned predecessor that is not the new one is
    // deleted.
    void SetCommand(Core::ICommand* command, bool owned);

    // The description, for the owner to fill.
    CActionInfo& GetActionInfo() { return m_info; }

private:
    struct ExecutionGuard;

    void ReplaceCommand(Core::ICommand* command, bool owned);

    // Tells every execution in progress that the action is gone.
    Core::CDestroyGuard m_destroyGuard;
    CActionInfo m_info;
    std::atomic<int> m_executing;
    Core::CEventProvider m_executingChanged;
    Core::TOwnership<Core::ICommand> m_command;
    Core::CEventProvider m_enableChanged;
    std::atomic<bool> m_enabled;
    // The guard of the outermost execution in progress; null when idle.
    ExecutionGuard* m_guard;
};
} // namespace Orvik::DataModel::Objects

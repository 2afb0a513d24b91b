/*
 * Runs a command that may replace itself or destroy its action while it is still running. The
 * outermost Execute publishes its local guard through m_guard, and nested calls reuse that guard.
 * ReplaceCommand, which the destructor also uses during an execution, moves an owned command into
 * the guard, so that code still on the stack keeps its object until the outermost call returns.
 */
#include "datamodel/objects/CAction.h"

#include <memory>
#include <vector>

namespace Orvik::DataModel::Objects
{
// Lives on the stack of the outermost execution: it keeps the owned commands
// retired while the action runs and deletes them when that execution returns.
struct CAction::ExecutionGuard
{
    std::vector<std::unique_ptr<Core::ICommand>> retired;
};

CAction::CAction(Core::ICommand* command, bool owned)
    : m_executing(0), m_command(command, owned), m_enabled(true), m_guard(nullptr)
{
}

CAction::~CAction()
{
    if (m_guard != nullptr)
    {
        ReplaceCommand(nullptr, false);
    }
}

void CAction::Execute()
{
    if (!m_enabled.load() || m_command.Get() == nullptr)
    {
        return;
    }
    ExecutionGuard local;
    const bool outermost = m_guard == nullptr;
    ExecutionGuard& guard = outermost ? local : *m_guard;
    m_guard = &guard;
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // With one nested execution the count runs 0, 1, 2, 1, 0; only leaving 0 and reaching it again
    // notify.
    if (m_executing.fetch_add(1) == 0)
    {
        m_executingChanged.Notify();
        // From here no member may be touched, not even m_guard; the retired commands are deleted
        // with the outermost call's local guard.
        if (alive.Destroyed())
        {
            return;
        }
    }
    // Read again here, because a listener of the notification above may have dropped or replaced
    // the command.
    if (Core::ICommand* command = m_command.Get())
    {
        command->Execute();
        if (alive.Destroyed())
        {
            return;
        }
    }
    if (m_executing.fetch_sub(1) == 1)
    {
        m_executingChanged.Notify();
        if (alive.Destroyed())
        {
            return;
        }
    }
    if (outermost)
    {
        m_guard = nullptr;
    }
}

void CAction::SetEnabled(bool enabled)
{
    if (m_enabled.exchange(enabled) != enabled)
    {
        m_enableChanged.Notify();
    }
}

void CAction::Disconnect()
{
    ReplaceCommand(nullptr, false);
}

void CAction::SetCommand(Core::ICommand* command, bool owned)
{
    ReplaceCommand(command, owned);
}

void CAction::ReplaceCommand(Core::ICommand* command, bool owned)
{
    Core::ICommand* previous = m_command.Get();
    if (m_guard != nullptr && m_command.IsOwned() && previous != nullptr && previous != command)
    {
        // The command may be running: release it to the execution's guard.
        m_command.Set(previous, false);
        m_guard->retired.emplace_back(previous);
    }
    m_command.Set(command, owned);
}
} // namespace Orvik::DataModel::Objects

/*
 * Ties posted commands to a generation number in state that the guard and its wrappers share, so
 * the state outlives the guard. Wrap records the number and Revoke raises it.
 */
#include "system/CPostedWorkGuard.h"

#include "foundation/core/TOwnership.h"

namespace Orvik::System
{
class CPostedWorkGuard::CGuardedCommand : public Core::ICommand
{
public:
    // The generation is read through the member m_state, which is declared first and so already
    // holds the moved pointer.
    CGuardedCommand(std::shared_ptr<CState> state, Core::ICommand* command, bool owned)
        : m_state(std::move(state)), m_generation(m_state->generation.load()), m_command(command, owned)
    {
    }

    void Execute() override
    {
        std::lock_guard lock(m_state->runLock);
        // A command wrapped at generation 0 and revoked once compares 1 with 0 and is skipped.
        if (m_state->generation.load() == m_generation && m_command.Get() != nullptr)
        {
            m_command->Execute();
        }
    }

private:
    std::shared_ptr<CState> m_state;
    std::uint64_t m_generation;
    Core::TOwnership<Core::ICommand> m_command;
};

CPostedWorkGuard::CPostedWorkGuard() : m_state(std::make_shared<CState>()) {}

CPostedWorkGuard::~CPostedWorkGuard()
{
    Revoke();
}

Core::ICommand* CPostedWorkGuard::Wrap(Core::ICommand* command, bool owned)
{
    return new CGuardedCommand(m_state, command, owned);
}

void CPostedWorkGuard::Revoke()
{
    std::lock_guard lock(m_state->runLock);
    m_state->generation.fetch_add(1);
}
} // namespace Orvik::System

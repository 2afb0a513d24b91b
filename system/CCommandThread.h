#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/CThread.h"

namespace Orvik::System
{
// A thread that executes one command once. Its owner calls Wait(-1) before
// destroying it whenever the thread may still run.
class CCommandThread : public CThread
{
public:
    // With owned true the thread object deletes the command when it dies.
    CCommandThread(Core::ICommand* command, bool owned, bool start);
    ~CCommandThread() override;

private:
    static bool Run(void* user);

    Core::TOwnership<Core::ICommand> m_command;
};
} // namespace Orvik::System

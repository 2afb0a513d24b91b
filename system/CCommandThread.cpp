/*
 * Passes itself to the thread as the user pointer, from which Run fetches the command; a null
 * command is skipped.
 */
#include "system/CCommandThread.h"

namespace Orvik::System
{
CCommandThread::CCommandThread(Core::ICommand* command, bool owned, bool start)
    : CThread(&CCommandThread::Run, this, false), m_command(command, owned)
{
    // Started only here, after m_command is built, since Run reads it.
    if (start)
    {
        Start(-1.0f);
    }
}

CCommandThread::~CCommandThread() = default;

bool CCommandThread::Run(void* user)
{
    Core::ICommand* const command = static_cast<CCommandThread*>(user)->m_command.Get();
    if (command != nullptr)
    {
        command->Execute();
    }
    return false;
}
} // namespace Orvik::System

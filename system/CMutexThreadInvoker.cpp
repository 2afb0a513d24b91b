#include "system/CMutexThreadInvoker.h"

namespace Orvik::System
{
bool CMutexThreadInvoker::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    m_lock.Lock();
    bool destroyed = false;
    {
        // Opened under the lock, so the scopes of different threads never mix.
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        command->Execute();
        destroyed = alive.Destroyed();
    }
    // A command that deleted the invoker took its lock along.
    if (!destroyed)
    {
        m_lock.Unlock();
    }
    if (deleteAfter)
    {
        delete command;
    }
    return true;
}

bool CMutexThreadInvoker::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    return InvokeSync(command, deleteAfter);
}

bool CMutexThreadInvoker::IsCurrentThread()
{
    return true;
}
} // namespace Orvik::System

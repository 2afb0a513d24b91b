#include "system/CMutexThreadInvoker.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::System
{
bool CMutexThreadInvoker::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    {
        Core::CScopedLock lock(m_lock);
        command->Execute();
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

#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "system/CCriticalSection.h"
#include "system/IThreadInvoker.h"

namespace Orvik::System
{
// Runs every command at once on the calling thread, under one recursive lock,
// so that commands from any thread are serialised. Every thread counts as the
// invoker's thread. A command may delete the invoker.
class CMutexThreadInvoker : public virtual IThreadInvoker
{
public:
    // Executes under the lock, then deletes the command when asked; true.
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override;
    // The same as InvokeSync: the command has run when it returns.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    bool IsCurrentThread() override;

    // The lock, for its owner to hold around other work.
    Core::ILock& GetLock() { return m_lock; }

private:
    CCriticalSection m_lock;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::System

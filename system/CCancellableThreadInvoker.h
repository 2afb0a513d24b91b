#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/CCriticalSection.h"
#include "system/IThreadInvoker.h"

#include <atomic>
#include <list>

namespace Orvik::System
{
// Forwards asynchronous commands to a target invoker and keeps track of those
// not yet run, so that its owner can go away safely: after SetEnabled(false)
// and FlushPending every pending command has run once, at once, and the posts
// that arrive later at the target do nothing and free what they hold.
//
// Pending commands are shared between the pending list and the wrapper that
// travels to the target, by an atomic reference count. FlushPending, the
// destructor and the runs of the wrappers happen on the target's thread.
class CCancellableThreadInvoker : public virtual IThreadInvoker
{
public:
    explicit CCancellableThreadInvoker(IThreadInvoker* target);
    CCancellableThreadInvoker(const CCancellableThreadInvoker&) = delete;
    CCancellableThreadInvoker& operator=(const CCancellableThreadInvoker&) = delete;
    // Pending commands that FlushPending did not run are cancelled unrun.
    ~CCancellableThreadInvoker() override;

    // Forwarded to the target, untracked.
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override;
    // While accepting, tracks the command and posts it to the target: the
    // target's result. A command the target refuses is dropped from the
    // pending list (and deleted when deleteAfter). While not accepting: false,
    // and the command stays the caller's.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // The target's answer.
    bool IsCurrentThread() override;

    // Switches accepting of asynchronous commands.
    void SetEnabled(bool accepting);
    // Runs each pending command now, in order, and cancels its later arrival.
    void FlushPending();

private:
    class CCancellableCommand : public Core::ICommand
    {
    public:
        CCancellableCommand(Core::ICommand* command, bool owned, CCancellableThreadInvoker* owner);
        void Execute() override;
        void AddRef();
        void Release();

        bool cancelled = false;
        CCancellableThreadInvoker* owner;

    private:
        Core::TOwnership<Core::ICommand> m_command;
        std::atomic<int> m_references{1};
    };

    class CCancellableCommandWrapper : public Core::ICommand
    {
    public:
        explicit CCancellableCommandWrapper(CCancellableCommand* command);
        ~CCancellableCommandWrapper() override;
        void Execute() override;

    private:
        CCancellableCommand* m_command;
    };

    // Takes the command off the pending list, dropping the list's reference.
    void RemovePending(CCancellableCommand* command);

    IThreadInvoker* m_target;
    CCriticalSection m_lock;
    std::list<CCancellableCommand*> m_pending;
    bool m_accepting = true;
};
} // namespace Orvik::System

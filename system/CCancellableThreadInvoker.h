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
// travels to the target, by an atomic reference count; the posting thread
// keeps no reference, so a command the target accepts is deleted on the
// target's thread. FlushPending, the destructor and the runs of the wrappers
// happen there; the shutdown (SetEnabled(false), FlushPending, delete) may
// run while another thread is still posting.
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
    // target's result. A command the target refuses is cancelled: it does not
    // run (unless a FlushPending ran it before the target answered), and an
    // owned one is deleted once the pending list lets it go. While not
    // accepting: false, and the command stays the caller's.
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

        // Also set by the posting thread when the target refuses the post.
        std::atomic<bool> cancelled{false};
        CCancellableThreadInvoker* owner;

    private:
        Core::TOwnership<Core::ICommand> m_command;
        std::atomic<int> m_references{1};
    };

    class CCancellableCommandWrapper : public Core::ICommand
    {
    public:
        explicit CCancellableCommandWrapper(CCancellableCommand* command);
        // A wrapper destroyed unrun while its post is being refused cancels
        // its command.
        ~CCancellableCommandWrapper() override;
        void Execute() override;

        // Hands the wrapper to the target; touches neither the invoker nor,
        // once the target has it, the wrapper. The target's result.
        static bool Post(IThreadInvoker* target, CCancellableCommandWrapper* wrapper);

    private:
        CCancellableCommand* m_command;
        bool m_ran = false;
    };

    // Takes the command off the pending list, dropping the list's reference.
    void RemovePending(CCancellableCommand* command);

    IThreadInvoker* m_target;
    CCriticalSection m_lock;
    std::list<CCancellableCommand*> m_pending;
    bool m_accepting = true;
};
} // namespace Orvik::System

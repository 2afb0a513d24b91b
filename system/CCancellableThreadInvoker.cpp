/*
 * Each asynchronous command gets a counted record that sits in m_pending, and a wrapper that
 * travels to the target and holds its own reference to that record. Whichever comes first, the
 * wrapper's arrival or FlushPending, runs the command; the other then finds it off the list or
 * cancelled. m_lock guards the list and m_accepting, while t_posting tells a wrapper's destructor
 * whether it is dying inside its own Post.
 */
#include "system/CCancellableThreadInvoker.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::System
{
namespace
{
// The wrapper that the calling thread is handing to a target, until it is
// destroyed or the target has answered.
thread_local const Core::ICommand* t_posting = nullptr;
} // namespace

CCancellableThreadInvoker::CCancellableCommand::CCancellableCommand(Core::ICommand* command, bool owned,
                                                                    CCancellableThreadInvoker* owner)
    : owner(owner), m_command(command, owned)
{
}

void CCancellableThreadInvoker::CCancellableCommand::Execute()
{
    if (!cancelled.load())
    {
        m_command->Execute();
    }
    // Looked at only after the command has run, because the command may have destroyed the
    // invoker, which sets owner to null.
    if (owner != nullptr)
    {
        owner->RemovePending(this);
    }
}

void CCancellableThreadInvoker::CCancellableCommand::AddRef()
{
    m_references.fetch_add(1);
}

void CCancellableThreadInvoker::CCancellableCommand::Release()
{
    if (m_references.fetch_sub(1) == 1)
    {
        delete this;
    }
}

CCancellableThreadInvoker::CCancellableCommandWrapper::CCancellableCommandWrapper(
    CCancellableCommand* command)
    : m_command(command)
{
    m_command->AddRef();
}

CCancellableThreadInvoker::CCancellableCommandWrapper::~CCancellableCommandWrapper()
{
    if (t_posting == this)
    {
        t_posting = nullptr;
        // A target that ran the wrapper inline and then deleted it did not refuse it, so the
        // command is left uncancelled.
        if (!m_ran)
        {
            m_command->cancelled = true;
        }
    }
    m_command->Release();
}

void CCancellableThreadInvoker::CCancellableCommandWrapper::Execute()
{
    m_ran = true;
    m_command->Execute();
}

bool CCancellableThreadInvoker::CCancellableCommandWrapper::Post(IThreadInvoker* target,
                                                                 CCancellableCommandWrapper* wrapper)
{
    // A target that runs commands inline can lead to a Post within this Post, so the outer value
    // is saved and put back.
    const Core::ICommand* const outer = t_posting;
    t_posting = wrapper;
    const bool accepted = target->InvokeAsync(wrapper, true);
    if (!accepted && t_posting == wrapper)
    {
        // Refused but left to the caller: still the posting thread's.
        delete wrapper;
    }
    t_posting = outer;
    return accepted;
}

CCancellableThreadInvoker::CCancellableThreadInvoker(IThreadInvoker* target) : m_target(target) {}

CCancellableThreadInvoker::~CCancellableThreadInvoker()
{
    Core::CScopedLock lock(m_lock);
    for (CCancellableCommand* pending : m_pending)
    {
        // With owner null, a wrapper that arrives later skips RemovePending and does not reach
        // into the destroyed invoker.
        pending->owner = nullptr;
        pending->cancelled = true;
        pending->Release();
    }
    m_pending.clear();
}

bool CCancellableThreadInvoker::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    return m_target->InvokeSync(command, deleteAfter);
}

bool CCancellableThreadInvoker::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    IThreadInvoker* target = nullptr;
    CCancellableCommandWrapper* wrapper = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        if (!m_accepting)
        {
            return false;
        }
        // The record starts with one reference, the list's, and the wrapper adds a second: a
        // normal run drops the count from 2 to 1 in RemovePending, and the wrapper's destructor
        // takes it to 0, which deletes the record.
        auto* const pending = new CCancellableCommand(command, deleteAfter, this);
        m_pending.push_back(pending);
        wrapper = new CCancellableCommandWrapper(pending);
        target = m_target;
    }
    // Once the lock is released the shutdown may run on the target's thread
    // and delete this invoker: only locals are used from here on.
    return CCancellableCommandWrapper::Post(target, wrapper);
}

bool CCancellableThreadInvoker::IsCurrentThread()
{
    return m_target->IsCurrentThread();
}

void CCancellableThreadInvoker::SetEnabled(bool accepting)
{
    Core::CScopedLock lock(m_lock);
    m_accepting = accepting;
}

void CCancellableThreadInvoker::FlushPending()
{
    Core::CScopedLock lock(m_lock);
    while (!m_pending.empty())
    {
        CCancellableCommand* const pending = m_pending.front();
        m_pending.pop_front();
        pending->owner = nullptr;
        pending->Execute();
        // Set only after the run, since Execute skips a cancelled command; the wrapper still under
        // way then does nothing.
        pending->cancelled = true;
        pending->Release();
    }
}

void CCancellableThreadInvoker::RemovePending(CCancellableCommand* command)
{
    bool found = false;
    {
        Core::CScopedLock lock(m_lock);
        const auto removed = m_pending.remove(command);
        found = removed != 0;
    }
    if (found)
    {
        command->Release();
    }
}
} // namespace Orvik::System

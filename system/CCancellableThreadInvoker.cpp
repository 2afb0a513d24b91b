#include "system/CCancellableThreadInvoker.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::System
{
CCancellableThreadInvoker::CCancellableCommand::CCancellableCommand(Core::ICommand* command, bool owned,
                                                                    CCancellableThreadInvoker* owner)
    : owner(owner), m_command(command, owned)
{
}

void CCancellableThreadInvoker::CCancellableCommand::Execute()
{
    if (!cancelled)
    {
        m_command->Execute();
    }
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
    m_command->Release();
}

void CCancellableThreadInvoker::CCancellableCommandWrapper::Execute()
{
    m_command->Execute();
}

CCancellableThreadInvoker::CCancellableThreadInvoker(IThreadInvoker* target) : m_target(target) {}

CCancellableThreadInvoker::~CCancellableThreadInvoker()
{
    Core::CScopedLock lock(m_lock);
    for (CCancellableCommand* pending : m_pending)
    {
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
    CCancellableCommand* pending = nullptr;
    CCancellableCommandWrapper* wrapper = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        if (!m_accepting)
        {
            return false;
        }
        pending = new CCancellableCommand(command, deleteAfter, this);
        m_pending.push_back(pending);
        wrapper = new CCancellableCommandWrapper(pending);
        // Keeps the command alive until the target has answered.
        pending->AddRef();
    }
    const bool accepted = m_target->InvokeAsync(wrapper, true);
    if (!accepted)
    {
        RemovePending(pending);
    }
    pending->Release();
    return accepted;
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

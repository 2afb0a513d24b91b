/*
 * Passes commands to a window's thread as messages that carry a wrapper's address. Whoever takes
 * the wrapper out of m_registry, be it HandleInvokeMessage, Detach, Clear or Invoke itself after a
 * failure, is the one that deletes it. m_runLock is held while commands run, m_registryLock guards
 * the window handle and the registry; where both are held at once, the run lock is taken first.
 */
#include "system/CWin32ThreadInvokerBase.h"

#include "foundation/core/CScopedLock.h"
#include "system/ThreadFunctions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Orvik::GUI
{
CWin32ThreadInvokerBase::~CWin32ThreadInvokerBase()
{
    Clear();
}

bool CWin32ThreadInvokerBase::InvokeSync(Core::ICommand* command, bool deleteAfter)
{
    return Invoke(command, deleteAfter, true);
}

bool CWin32ThreadInvokerBase::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    return Invoke(command, deleteAfter, false);
}

bool CWin32ThreadInvokerBase::IsCurrentThread()
{
    Core::CScopedLock lock(m_registryLock);
    return m_window != nullptr && GetWindowThreadId(m_window) == System::CurrentThreadId();
}

void CWin32ThreadInvokerBase::SetWindow(WindowHandle window)
{
    Core::CScopedLock lock(m_registryLock);
    m_window = window;
}

bool CWin32ThreadInvokerBase::HandleInvokeMessage(std::uintptr_t wrapper, std::intptr_t marker)
{
    if (marker != kInvokeMarker || wrapper == 0)
    {
        return false;
    }
    auto* const invoke = reinterpret_cast<CInvokeWrapper*>(wrapper);
    // The command may delete this invoker: after it runs only locals are used.
    const std::shared_ptr<System::CCriticalSection> runLock = m_runLock;
    // Held across the removal and the run, so Clear or Detach on another thread waits until the
    // command has ended.
    Core::CScopedLock run(*runLock);
    if (!Unregister(invoke))
    {
        return false;
    }
    invoke->command->Execute();
    delete invoke;
    return true;
}

void CWin32ThreadInvokerBase::Detach()
{
    {
        Core::CScopedLock lock(m_registryLock);
        // A command run below that invokes again is refused while there is no window.
        m_window = nullptr;
    }
    // A pending command may delete this invoker: after the registry is taken
    // only locals are used.
    const std::shared_ptr<System::CCriticalSection> runLock = m_runLock;
    Core::CScopedLock run(*runLock);
    std::vector<std::pair<std::uint64_t, CInvokeWrapper*>> registered;
    {
        Core::CScopedLock lock(m_registryLock);
        for (const auto& [wrapper, invocation] : m_registry)
        {
            registered.emplace_back(invocation, wrapper);
        }
        // Emptied before the runs, so messages still queued for the window find no wrapper to run
        // a second time.
        m_registry.clear();
    }
    // The map has no order; the pairs sort by invocation number first, so 5 runs before 7 whatever
    // the addresses.
    std::sort(registered.begin(), registered.end());
    for (const auto& entry : registered)
    {
        entry.second->command->Execute();
        delete entry.second;
    }
}

void CWin32ThreadInvokerBase::Clear()
{
    Core::CScopedLock run(*m_runLock);
    Core::CScopedLock lock(m_registryLock);
    for (const auto& entry : m_registry)
    {
        delete entry.first;
    }
    m_registry.clear();
}

bool CWin32ThreadInvokerBase::Invoke(Core::ICommand* command, bool deleteAfter, bool sync)
{
    WindowHandle window = nullptr;
    {
        Core::CScopedLock lock(m_registryLock);
        window = m_window;
    }
    if (window == nullptr || !IsLiveWindow(window))
    {
        if (deleteAfter)
        {
            delete command;
        }
        return false;
    }
    auto* const wrapper = new CInvokeWrapper(command, deleteAfter);
    std::uint64_t invocation = 0;
    {
        // Registered before the message goes out, as HandleInvokeMessage ignores unknown wrappers.
        // The lock is released again first, because a send may run that handler, which takes it
        // too.
        Core::CScopedLock lock(m_registryLock);
        invocation = m_invocations++;
        m_registry.emplace(wrapper, invocation);
    }
    const auto wParam = reinterpret_cast<std::uintptr_t>(wrapper);
    if (sync)
    {
        // A wrapper still registered after the send did not run (the message
        // was not delivered, or the window did not pass it on): withdrawn.
        const bool delivered = SendInvokeMessage(window, wParam, kInvokeMarker);
        if (Withdraw(wrapper, invocation))
        {
            delete wrapper;
            return false;
        }
        return delivered;
    }
    if (PostInvokeMessage(window, wParam, kInvokeMarker))
    {
        return true;
    }
    // Detach or Clear may have taken and deleted the wrapper meanwhile; it is deleted here only if
    // this call removes it.
    if (Withdraw(wrapper, invocation))
    {
        delete wrapper;
    }
    return false;
}

bool CWin32ThreadInvokerBase::Unregister(CInvokeWrapper* wrapper)
{
    Core::CScopedLock lock(m_registryLock);
    return m_registry.erase(wrapper) != 0;
}

bool CWin32ThreadInvokerBase::Withdraw(CInvokeWrapper* wrapper, std::uint64_t invocation)
{
    Core::CScopedLock lock(m_registryLock);
    const auto found = m_registry.find(wrapper);
    // Say a wrapper registered as 4 has run and been deleted, and a new one got its address as 9:
    // 9 is not 4, so the newer wrapper stays.
    if (found == m_registry.end() || found->second != invocation)
    {
        return false;
    }
    m_registry.erase(found);
    return true;
}
} // namespace Orvik::GUI

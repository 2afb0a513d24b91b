#include "system/CWin32ThreadInvokerBase.h"

#include "foundation/core/CScopedLock.h"
#include "system/ThreadFunctions.h"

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
    Core::CScopedLock run(m_runLock);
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
        m_window = nullptr;
    }
    Core::CScopedLock run(m_runLock);
    std::unordered_set<CInvokeWrapper*> registered;
    {
        Core::CScopedLock lock(m_registryLock);
        registered.swap(m_registry);
    }
    for (CInvokeWrapper* wrapper : registered)
    {
        wrapper->command->Execute();
        delete wrapper;
    }
}

void CWin32ThreadInvokerBase::Clear()
{
    Core::CScopedLock run(m_runLock);
    Core::CScopedLock lock(m_registryLock);
    for (CInvokeWrapper* wrapper : m_registry)
    {
        delete wrapper;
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
    {
        Core::CScopedLock lock(m_registryLock);
        m_registry.insert(wrapper);
    }
    const auto wParam = reinterpret_cast<std::uintptr_t>(wrapper);
    const bool delivered = sync ? SendInvokeMessage(window, wParam, kInvokeMarker) == 0
                                : PostInvokeMessage(window, wParam, kInvokeMarker);
    if (delivered)
    {
        return true;
    }
    if (Unregister(wrapper))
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
} // namespace Orvik::GUI

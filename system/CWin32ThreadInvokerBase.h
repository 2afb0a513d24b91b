#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TOwnership.h"
#include "system/CCriticalSection.h"
#include "system/IThreadInvoker.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Orvik::GUI
{
// The invoker window protocol: commands run on the thread of a window by
// sending (InvokeSync) or posting (InvokeAsync) it the private message 0x8001
// with a wrapper of the command as wParam and the marker 1234567 as lParam.
// The window procedure passes that message to HandleInvokeMessage, which runs
// a wrapper only while it is registered here: wrappers that arrive after
// Detach ran them or Clear discarded them are ignored, so a message that
// outlives its invoker's registry does nothing.
//
// The window layer supplies the window services through the protected
// operations and calls SetWindow and Detach as its windows come and go.
class CWin32ThreadInvokerBase : public virtual System::IThreadInvoker
{
public:
    using WindowHandle = void*;

    static constexpr unsigned kInvokeMessage = 0x8001;
    static constexpr std::intptr_t kInvokeMarker = 1234567;

    CWin32ThreadInvokerBase() = default;
    CWin32ThreadInvokerBase(const CWin32ThreadInvokerBase&) = delete;
    CWin32ThreadInvokerBase& operator=(const CWin32ThreadInvokerBase&) = delete;
    // Discards the registered wrappers; the window itself is not destroyed.
    ~CWin32ThreadInvokerBase() override;

    // Without a live window both refuse: false, and an owned command is
    // deleted at once. A synchronous call on the window's own thread runs the
    // command before returning. From another thread the window layer bounds
    // the wait for the window's thread to take the command (5 seconds, then
    // false and the command withdrawn); a command it has started is waited
    // for to its end, since it cannot be withdrawn.
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override;
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // True on the thread that owns the window; false without a window.
    bool IsCurrentThread() override;

    void SetWindow(WindowHandle window);
    // The receiving side of message 0x8001 (its wParam and lParam): runs a
    // registered wrapper; false, touching nothing, for another marker, a null
    // wrapper or one not registered.
    bool HandleInvokeMessage(std::uintptr_t wrapper, std::intptr_t marker);
    // Forgets the window, then runs every registered command on the calling
    // thread, in the order they were invoked.
    void Detach();
    // Discards every registered command unrun (owned ones are deleted).
    void Clear();

protected:
    // The platform's window services: whether the handle names a live window;
    // send (true = the window procedure received it) and post (true = posted)
    // of a message to it; the identifier of the thread that owns it.
    virtual bool IsLiveWindow(WindowHandle window) = 0;
    virtual bool SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual bool PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual unsigned GetWindowThreadId(WindowHandle window) = 0;

private:
    struct CInvokeWrapper
    {
        CInvokeWrapper(Core::ICommand* command, bool owned) : command(command, owned) {}

        std::intptr_t marker = kInvokeMarker;
        Core::TOwnership<Core::ICommand> command;
    };

    bool Invoke(Core::ICommand* command, bool deleteAfter, bool sync);
    // Takes the wrapper out of the registry; false when it was not there.
    bool Unregister(CInvokeWrapper* wrapper);
    // The same for the caller's own invocation only: once its wrapper ran, a
    // new wrapper may be registered at the same address.
    bool Withdraw(CInvokeWrapper* wrapper, std::uint64_t invocation);

    WindowHandle m_window = nullptr;
    // Each registered wrapper with its invocation number. Looked up by
    // address only: an address from a message is never dereferenced unless
    // it is registered.
    std::unordered_map<CInvokeWrapper*, std::uint64_t> m_registry;
    std::uint64_t m_invocations = 0;
    System::CCriticalSection m_registryLock;
    // Held while commands run. Shared, so that a command that deletes the
    // invoker's owner leaves the lock alive until the run lets it go.
    std::shared_ptr<System::CCriticalSection> m_runLock = std::make_shared<System::CCriticalSection>();
};
} // namespace Orvik::GUI

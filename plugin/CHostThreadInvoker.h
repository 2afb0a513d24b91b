#pragma once

#include "system/CWin32ThreadInvokerBase.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace Orvik::Audio::Plugin
{
// The plug-in's invoker for the host's GUI thread. The host gives that
// thread to the plug-in only while an editor is open: the editor registers
// its thread as the drain and runs Drain from its idle call. While a drain is
// registered, commands posted from any thread (never from the audio thread)
// wait in a queue until the next Drain, and a synchronous call from another
// thread waits for it; without a drain every invocation is refused, so
// callers fall back to doing the work themselves. A refused owned command has
// already been deleted.
class CHostThreadInvoker : public GUI::CWin32ThreadInvokerBase
{
public:
    CHostThreadInvoker() = default;
    // Runs nothing still queued; waiting callers are released.
    ~CHostThreadInvoker() override;

    // The calling thread becomes the drain.
    void RegisterDrain();
    // Runs what is still queued on the calling thread and refuses from then on.
    void UnregisterDrain();
    bool HasDrain() const;
    // On the drain thread: runs the queued commands, also those queued
    // meanwhile; their count.
    int Drain();

protected:
    bool IsLiveWindow(WindowHandle window) override;
    bool SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    unsigned GetWindowThreadId(WindowHandle window) override;

private:
    struct CMessage
    {
        std::uintptr_t wParam;
        std::intptr_t lParam;
        std::uint64_t ticket;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_handled;
    std::deque<CMessage> m_queue;
    bool m_drainRegistered = false;
    unsigned m_drainThread = 0;
    std::uint64_t m_nextTicket = 1;
    std::uint64_t m_lastHandled = 0;
};
} // namespace Orvik::Audio::Plugin

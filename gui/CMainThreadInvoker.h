#pragma once

#include "windowing/core/Types.h"
#include "system/CWin32ThreadInvokerBase.h"

namespace Orvik::GUI
{
// An invoker whose commands run on the thread that attached it last: that
// thread owns a hidden message-only window of the invoker. Construction
// creates no window.
class CMainThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    CMainThreadInvoker() = default;
    // Destroys the window (from any thread), then discards what is pending.
    ~CMainThreadInvoker() override;

    // Makes the calling thread the one that runs the commands. From another
    // thread than the window's, the old window is destroyed and the commands
    // still pending on it run at once on the calling thread.
    void AttachToCurrentThread();
    bool HasWindow() const { return m_window != nullptr; }

protected:
    bool IsLiveWindow(WindowHandle window) override;
    bool SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    unsigned GetWindowThreadId(WindowHandle window) override;

private:
    void CreateInvokerWindow();

    wl::HWND m_window = nullptr;
};

// The procedure of the main-thread invoker's window: hands message 0x8001 to
// the invoker given at creation.
wl::LRESULT MainThreadInvokerWindowProc(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam,
                                        wl::LPARAM lParam);
} // namespace Orvik::GUI

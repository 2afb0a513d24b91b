#pragma once

#include "windowing/core/Types.h"
#include "system/CWin32ThreadInvokerBase.h"

namespace Orvik::GUI
{
// A thread invoker bound to a widget's own window: its commands arrive as
// message 0x8001 at that window, whose widget hands them back through
// HandleInvokeMessage.
class CWin32WindowThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    CWin32WindowThreadInvoker() = default;
    ~CWin32WindowThreadInvoker() override;

    void Bind(wl::HWND window) { SetWindow(window); }
    // The window goes: the commands still pending run now.
    void ReleaseWindow() { Detach(); }
    // The window is given back unrun: pending commands are dropped.
    void DiscardPending();

protected:
    bool IsLiveWindow(WindowHandle window) override;
    bool SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    unsigned GetWindowThreadId(WindowHandle window) override;
};
} // namespace Orvik::GUI

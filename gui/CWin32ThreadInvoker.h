#pragma once

#include "windowing/core/Types.h"
#include "system/CWin32ThreadInvokerBase.h"

namespace Orvik::GUI
{
// A thread invoker with a hidden window of its own: commands run on the
// thread that created the window. The window is disabled and owned by the
// given parent; an invoker built without a parent gets a message-only window.
class CWin32ThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    explicit CWin32ThreadInvoker(wl::HWND parent);
    // Destroys the hidden window (its pending commands run when that happens
    // on the window's thread), then discards what is left.
    ~CWin32ThreadInvoker() override;

    // A null parent destroys the hidden window and forgets it; otherwise a new
    // hidden window owned by the parent replaces the current one.
    void CreateInvokerWindow(wl::HWND parent);
    // Creates the window when there is none yet or the parent is null.
    void SetParentWindow(wl::HWND parent);
    wl::HWND GetInvokerWindow() const { return m_window; }

protected:
    bool IsLiveWindow(WindowHandle window) override;
    bool SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) override;
    unsigned GetWindowThreadId(WindowHandle window) override;

private:
    void CreateHiddenWindow(wl::HWND parent);
    void DestroyHiddenWindow();

    wl::HWND m_window = nullptr;
};

// The window procedure of invoker windows: keeps the invoker given at
// creation, hands it message 0x8001, and runs its pending commands when the
// window is destroyed.
wl::LRESULT InvokerWindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
} // namespace Orvik::GUI

#pragma once

#include "windowing/core/Types.h"
#include "system/CWin32ThreadInvokerBase.h"

#include <cstdint>

namespace Orvik::GUI
{
// The native side of the invokers whose commands travel as message 0x8001 to
// a hidden window of the thread that runs them.

bool IsLiveInvokerWindow(CWin32ThreadInvokerBase::WindowHandle window);
// Waits at most 5 seconds for the window's thread to start the message (then
// false, the message withdrawn); a message it started is waited for to its
// end, however long that takes. Whether the window took the message.
bool SendToInvokerWindow(CWin32ThreadInvokerBase::WindowHandle window, std::uintptr_t wParam,
                         std::intptr_t lParam);
bool PostToInvokerWindow(CWin32ThreadInvokerBase::WindowHandle window, std::uintptr_t wParam,
                         std::intptr_t lParam);
unsigned GetInvokerWindowThreadId(CWin32ThreadInvokerBase::WindowHandle window);

// The invoker an invoker window keeps; null before WM_CREATE and once cleared.
CWin32ThreadInvokerBase* GetWindowInvoker(wl::HWND hwnd);
// WM_CREATE keeps the invoker given at creation; message 0x8001 goes to it.
void HandleInvokerWindowMessage(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
} // namespace Orvik::GUI

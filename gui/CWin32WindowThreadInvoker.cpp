#include "gui/CWin32WindowThreadInvoker.h"

#include "gui/platform/core/MessageQueue.h"
#include "gui/platform/core/Window.h"

namespace Orvik::GUI
{
namespace
{
// How long a synchronous invoke from another thread waits for the window's
// thread.
constexpr wl::DWORD kSendTimeoutMs = 5000;

wl::HWND ToWindow(CWin32ThreadInvokerBase::WindowHandle window)
{
    return static_cast<wl::HWND>(window);
}
} // namespace

CWin32WindowThreadInvoker::~CWin32WindowThreadInvoker()
{
    DiscardPending();
}

void CWin32WindowThreadInvoker::DiscardPending()
{
    SetWindow(nullptr);
    Clear();
}

bool CWin32WindowThreadInvoker::IsLiveWindow(WindowHandle window)
{
    return wl::IsWindow(ToWindow(window)) == 1;
}

bool CWin32WindowThreadInvoker::SendInvokeMessage(WindowHandle window, std::uintptr_t wParam,
                                                  std::intptr_t lParam)
{
    wl::LRESULT result = 0;
    return wl::SendMessageWithStatus(ToWindow(window), kInvokeMessage, wParam, lParam, kSendTimeoutMs,
                                     &result) == wl::SendStatus::Delivered;
}

bool CWin32WindowThreadInvoker::PostInvokeMessage(WindowHandle window, std::uintptr_t wParam,
                                                  std::intptr_t lParam)
{
    return wl::PostMessage(ToWindow(window), kInvokeMessage, wParam, lParam) != 0;
}

unsigned CWin32WindowThreadInvoker::GetWindowThreadId(WindowHandle window)
{
    return wl::GetWindowThreadProcessId(ToWindow(window), nullptr);
}
} // namespace Orvik::GUI

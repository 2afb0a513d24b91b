/*
 * Carries invoker commands to a window as kInvokeMessage, sent or posted, and hands them to the
 * invoker on the window's thread. WM_CREATE stores the invoker pointer in the window's user data,
 * and GetWindowInvoker reads it back for each later command.
 */
#include "gui/InvokerWindowMessages.h"

#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"

namespace Orvik::GUI
{
namespace
{
constexpr wl::DWORD kSendTimeoutMs = 5000;

wl::HWND ToWindow(CWin32ThreadInvokerBase::WindowHandle window)
{
    return static_cast<wl::HWND>(window);
}
} // namespace

bool IsLiveInvokerWindow(CWin32ThreadInvokerBase::WindowHandle window)
{
    return wl::IsWindow(ToWindow(window)) == 1;
}

bool SendToInvokerWindow(CWin32ThreadInvokerBase::WindowHandle window, std::uintptr_t wParam,
                         std::intptr_t lParam)
{
    wl::LRESULT result = 0;
    // Only Delivered counts as success; the handler's own result stays in the local and is
    // dropped.
    return wl::SendMessageWithStatus(ToWindow(window), CWin32ThreadInvokerBase::kInvokeMessage, wParam,
                                     lParam, kSendTimeoutMs, &result) == wl::SendStatus::Delivered;
}

bool PostToInvokerWindow(CWin32ThreadInvokerBase::WindowHandle window, std::uintptr_t wParam,
                         std::intptr_t lParam)
{
    return wl::PostMessage(ToWindow(window), CWin32ThreadInvokerBase::kInvokeMessage, wParam, lParam) != 0;
}

unsigned GetInvokerWindowThreadId(CWin32ThreadInvokerBase::WindowHandle window)
{
    return wl::GetWindowThreadProcessId(ToWindow(window), nullptr);
}

CWin32ThreadInvokerBase* GetWindowInvoker(wl::HWND hwnd)
{
    return reinterpret_cast<CWin32ThreadInvokerBase*>(wl::GetWindowLongPtr(hwnd, wl::GWLP_USERDATA));
}

void HandleInvokerWindowMessage(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_CREATE)
    {
        const auto* const create = reinterpret_cast<const wl::CREATESTRUCT*>(lParam);
        // The creation parameter must be a CWin32ThreadInvokerBase pointer, converted to that type
        // before it was passed, because GetWindowInvoker casts the raw value straight back.
        wl::SetWindowLongPtr(hwnd, wl::GWLP_USERDATA, reinterpret_cast<wl::LONG_PTR>(create->lpCreateParams));
    }
    else if (message == CWin32ThreadInvokerBase::kInvokeMessage)
    {
        // With no invoker stored, the command is dropped without a report.
        if (CWin32ThreadInvokerBase* const invoker = GetWindowInvoker(hwnd))
        {
            invoker->HandleInvokeMessage(static_cast<std::uintptr_t>(wParam),
                                         static_cast<std::intptr_t>(lParam));
        }
    }
}
} // namespace Orvik::GUI

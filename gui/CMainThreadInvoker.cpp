#include "gui/CMainThreadInvoker.h"

#include "gui/CWin32WindowClassManager.h"
#include "gui/WindowProperties.h"
#include "gui/platform/core/Handles.h"
#include "gui/platform/core/MessageQueue.h"
#include "gui/platform/core/Messages.h"
#include "gui/platform/core/Styles.h"
#include "gui/platform/core/Window.h"
#include "gui/platform/core/WindowProps.h"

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

wl::HINSTANCE ModuleInstance()
{
    return wl::ModuleInstanceOf(reinterpret_cast<const void*>(&MainThreadInvokerWindowProc));
}

const Core::CCharString& ClassName()
{
    static const Core::CCharString name = MakeModuleUniqueName("_Orvik_GUI_MainThreadInvokerWindow_");
    return name;
}
} // namespace

wl::LRESULT MainThreadInvokerWindowProc(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_CREATE)
    {
        const auto* const create = reinterpret_cast<const wl::CREATESTRUCT*>(lParam);
        wl::SetWindowLongPtr(hwnd, wl::GWLP_USERDATA, reinterpret_cast<wl::LONG_PTR>(create->lpCreateParams));
    }
    else if (message == CWin32ThreadInvokerBase::kInvokeMessage)
    {
        if (auto* const invoker =
                reinterpret_cast<CWin32ThreadInvokerBase*>(wl::GetWindowLongPtr(hwnd, wl::GWLP_USERDATA)))
        {
            invoker->HandleInvokeMessage(static_cast<std::uintptr_t>(wParam),
                                         static_cast<std::intptr_t>(lParam));
        }
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

CMainThreadInvoker::~CMainThreadInvoker()
{
    if (m_window != nullptr)
    {
        SetWindow(nullptr);
        wl::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void CMainThreadInvoker::AttachToCurrentThread()
{
    if (!IsCurrentThread() && m_window != nullptr)
    {
        SetWindow(nullptr);
        wl::DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_window != nullptr)
    {
        return;
    }
    CreateInvokerWindow();
    // Commands still pending on the old window run here, now.
    Detach();
    SetWindow(m_window);
}

void CMainThreadInvoker::CreateInvokerWindow()
{
    wl::WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &MainThreadInvokerWindowProc;
    windowClass.hInstance = ModuleInstance();
    windowClass.lpszClassName = ClassName().GetCString();
    CWin32WindowClassManager::GetInstance().RegisterWindowClass(windowClass);
    m_window = wl::CreateWindowEx(0, ClassName().GetCString(), "", 0, 0, 0, 0, 0, wl::HWND_MESSAGE, nullptr,
                                  ModuleInstance(), static_cast<CWin32ThreadInvokerBase*>(this));
}

bool CMainThreadInvoker::IsLiveWindow(WindowHandle window)
{
    return wl::IsWindow(ToWindow(window)) == 1;
}

bool CMainThreadInvoker::SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    wl::LRESULT result = 0;
    return wl::SendMessageWithStatus(ToWindow(window), kInvokeMessage, wParam, lParam, kSendTimeoutMs,
                                     &result) == wl::SendStatus::Delivered;
}

bool CMainThreadInvoker::PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    return wl::PostMessage(ToWindow(window), kInvokeMessage, wParam, lParam) != 0;
}

unsigned CMainThreadInvoker::GetWindowThreadId(WindowHandle window)
{
    return wl::GetWindowThreadProcessId(ToWindow(window), nullptr);
}
} // namespace Orvik::GUI

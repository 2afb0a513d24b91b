/*
 * Gives the base invoker a message-only window as its mailbox: what is sent or posted to that
 * window reaches the invoker through the window procedure. Attaching creates the window on the
 * calling thread, because Windows runs a window's procedure on the thread that created it. The
 * base learns of each change of window through SetWindow, and the four overrides pass its window
 * calls on to the invoker window helpers.
 */
#include "gui/CMainThreadInvoker.h"

#include "gui/CWin32WindowClassManager.h"
#include "gui/InvokerWindowMessages.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Handles.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"

namespace Orvik::GUI
{
namespace
{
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
    HandleInvokerWindowMessage(hwnd, message, wParam, lParam);
    // The default procedure runs for handled messages too. Without it WM_NCCREATE would not return
    // TRUE and the window could not be created.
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
    // Still set only if the calling thread already owns the window, so attaching twice changes
    // nothing.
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
    // The creation parameter travels as void*, so the cast fixes the pointer type its reader must
    // convert back to. A failed creation leaves m_window null, and the next attach tries again.
    m_window = wl::CreateWindowEx(0, ClassName().GetCString(), "", 0, 0, 0, 0, 0, wl::HWND_MESSAGE, nullptr,
                                  ModuleInstance(), static_cast<CWin32ThreadInvokerBase*>(this));
}

bool CMainThreadInvoker::IsLiveWindow(WindowHandle window)
{
    return IsLiveInvokerWindow(window);
}

bool CMainThreadInvoker::SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    return SendToInvokerWindow(window, wParam, lParam);
}

bool CMainThreadInvoker::PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    return PostToInvokerWindow(window, wParam, lParam);
}

unsigned CMainThreadInvoker::GetWindowThreadId(WindowHandle window)
{
    return GetInvokerWindowThreadId(window);
}
} // namespace Orvik::GUI

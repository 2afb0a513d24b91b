/*
 * Runs commands on a window's thread by means of a hidden window that this object creates,
 * replaces and destroys. The window gets the invoker as its creation parameter, and the overrides
 * of the base class send or post messages to it through shared helper functions. When the window
 * is destroyed, its procedure cuts the link to the invoker and then lets it run what is still
 * pending.
 */
#include "gui/CWin32ThreadInvoker.h"

#include "gui/CWin32WindowClassManager.h"
#include "gui/InvokerWindowMessages.h"
#include "windowing/core/Handles.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"

#include <cstdio>

namespace Orvik::GUI
{
namespace
{
wl::HINSTANCE InvokerModuleInstance()
{
    return wl::ModuleInstanceOf(reinterpret_cast<const void*>(&InvokerWindowProcedure));
}

// The class name is this module's instance handle in "%p" form with a fixed
// suffix, so that every module that links this code has a class of its own.
const char* InvokerClassName()
{
    // Static, so the pointer stays valid after the return; the text is built on the first call
    // only.
    static char name[96] = {};
    if (name[0] == '\0')
    {
        std::snprintf(name, sizeof name, "%p::_Orvik_GUI_ThreadInvokerWindow64_",
                      static_cast<void*>(InvokerModuleInstance()));
    }
    return name;
}

// A repeated registration fails harmlessly: the class stays usable.
void RegisterInvokerClass()
{
    wl::WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &InvokerWindowProcedure;
    windowClass.hInstance = InvokerModuleInstance();
    windowClass.lpszClassName = InvokerClassName();
    CWin32WindowClassManager::GetInstance().RegisterWindowClass(windowClass);
}
} // namespace

wl::LRESULT InvokerWindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_DESTROY)
    {
        if (CWin32ThreadInvokerBase* const invoker = GetWindowInvoker(hwnd))
        {
            // The link is cleared before Detach runs the pending commands, so the window no longer
            // points to the invoker meanwhile.
            wl::SetWindowLongPtr(hwnd, wl::GWLP_USERDATA, 0);
            invoker->Detach();
        }
    }
    else
    {
        HandleInvokerWindowMessage(hwnd, message, wParam, lParam);
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

CWin32ThreadInvoker::CWin32ThreadInvoker(wl::HWND parent)
{
    CreateHiddenWindow(parent != nullptr ? parent : wl::HWND_MESSAGE);
}

CWin32ThreadInvoker::~CWin32ThreadInvoker()
{
    DestroyHiddenWindow();
}

void CWin32ThreadInvoker::CreateInvokerWindow(wl::HWND parent)
{
    if (parent == nullptr)
    {
        DestroyHiddenWindow();
        return;
    }
    CreateHiddenWindow(parent);
}

void CWin32ThreadInvoker::SetParentWindow(wl::HWND parent)
{
    // With a window in place and a parent given nothing happens: the window keeps its first owner.
    if (m_window == nullptr || parent == nullptr)
    {
        CreateInvokerWindow(parent);
    }
}

bool CWin32ThreadInvoker::IsLiveWindow(WindowHandle window)
{
    return IsLiveInvokerWindow(window);
}

bool CWin32ThreadInvoker::SendInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    return SendToInvokerWindow(window, wParam, lParam);
}

bool CWin32ThreadInvoker::PostInvokeMessage(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)
{
    return PostToInvokerWindow(window, wParam, lParam);
}

unsigned CWin32ThreadInvoker::GetWindowThreadId(WindowHandle window)
{
    return GetInvokerWindowThreadId(window);
}

void CWin32ThreadInvoker::CreateHiddenWindow(wl::HWND parent)
{
    // A replaced window would otherwise be left behind.
    DestroyHiddenWindow();
    RegisterInvokerClass();
    // The cast fixes the pointer type before it becomes a void pointer, so the receiver must read
    // it back as CWin32ThreadInvokerBase. If creation fails, m_window is null, as if no window had
    // been asked for.
    m_window = wl::CreateWindowEx(0, InvokerClassName(), "", wl::WS_DISABLED, 0, 0, 0, 0, parent, nullptr,
                                  InvokerModuleInstance(), static_cast<CWin32ThreadInvokerBase*>(this));
    SetWindow(m_window);
}

void CWin32ThreadInvoker::DestroyHiddenWindow()
{
    if (m_window == nullptr)
    {
        return;
    }
    // DestroyWindow sends WM_DESTROY before it returns, and commands run from there may call back
    // into this object. With m_window cleared first, a nested call returns at the test above.
    // DestroyWindow works only on the thread that created the window.
    const wl::HWND window = m_window;
    m_window = nullptr;
    SetWindow(nullptr);
    wl::DestroyWindow(window);
}
} // namespace Orvik::GUI

/*
 * Runs commands through a window that belongs to someone else: it is bound and released here but
 * not created or destroyed. The overrides forward to the helper functions for invoker windows.
 */
#include "gui/CWin32WindowThreadInvoker.h"

#include "gui/InvokerWindowMessages.h"

namespace Orvik::GUI
{
CWin32WindowThreadInvoker::~CWin32WindowThreadInvoker()
{
    DiscardPending();
}

void CWin32WindowThreadInvoker::DiscardPending()
{
    // The window is let go before the queue is emptied, so no window is bound while commands are
    // dropped.
    SetWindow(nullptr);
    Clear();
}

bool CWin32WindowThreadInvoker::IsLiveWindow(WindowHandle window)
{
    return IsLiveInvokerWindow(window);
}

bool CWin32WindowThreadInvoker::SendInvokeMessage(WindowHandle window, std::uintptr_t wParam,
                                                  std::intptr_t lParam)
{
    return SendToInvokerWindow(window, wParam, lParam);
}

bool CWin32WindowThreadInvoker::PostInvokeMessage(WindowHandle window, std::uintptr_t wParam,
                                                  std::intptr_t lParam)
{
    return PostToInvokerWindow(window, wParam, lParam);
}

unsigned CWin32WindowThreadInvoker::GetWindowThreadId(WindowHandle window)
{
    return GetInvokerWindowThreadId(window);
}
} // namespace Orvik::GUI

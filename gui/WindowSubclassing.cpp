/*
 * Swaps a window's procedure for another and forwards events to the replaced one. The caller keeps
 * the previous procedure between the calls.
 */
#include "gui/WindowSubclassing.h"

#include "gui/INativeEvent.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowProps.h"

namespace Orvik::GUI
{
namespace
{
wl::WNDPROC OrDefault(wl::WNDPROC procedure)
{
    return procedure != nullptr ? procedure : &wl::DefWindowProc;
}
} // namespace

void InstallWindowProcedure(wl::HWND window, wl::WNDPROC procedure, wl::WNDPROC& previous)
{
    const auto replaced = reinterpret_cast<wl::WNDPROC>(
        wl::SetWindowLongPtr(window, wl::GWLP_WNDPROC, reinterpret_cast<wl::LONG_PTR>(procedure)));
    // After a second install the replaced procedure is the installed one. Storing it would make
    // CallPreviousProcedure call back into the same procedure without end.
    if (replaced != procedure)
    {
        previous = replaced;
    }
}

void RestoreWindowProcedure(wl::HWND window, wl::WNDPROC previous)
{
    wl::SetWindowLongPtr(window, wl::GWLP_WNDPROC, reinterpret_cast<wl::LONG_PTR>(OrDefault(previous)));
}

// CallWindowProc is used because the value SetWindowLongPtr returned may be a special handle and
// not a callable address.
wl::LRESULT CallPreviousProcedure(wl::WNDPROC previous, const INativeEvent& event)
{
    return wl::CallWindowProc(OrDefault(previous), event.GetWindowHandle(), event.GetMessage(),
                              event.GetWParam(), event.GetLParam());
}

void PassToPreviousProcedure(wl::HWND window, wl::WNDPROC previous, INativeEvent& event)
{
    if (window == nullptr || event.GetWindowHandle() != window)
    {
        event.SetResult(0);
        return;
    }
    event.SetResult(CallPreviousProcedure(previous, event));
}
} // namespace Orvik::GUI

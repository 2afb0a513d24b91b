// A module as the plug-in is one: it links its own copy of the layer, opens
// an editor embedded in the host's window, closes it and releases the layer.
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

namespace
{
wl::LRESULT EditorProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}
} // namespace

// 1 when the editor appeared in the host's window; the layer is released
// either way.
extern "C" __attribute__((visibility("default"))) int OpenAndCloseEmbeddedEditor(unsigned long hostWindow)
{
    wl::AcquireLayer();
    int shown = 0;
    if (wl::x11::UseX11Backend())
    {
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &EditorProcedure;
        windowClass.lpszClassName = "EmbeddedEditor";
        wl::RegisterClassEx(&windowClass);
        const wl::HWND wrapper = wl::WrapForeignWindow(hostWindow);
        const wl::HWND editor = wl::CreateWindowEx(0, "EmbeddedEditor", "", wl::WS_CHILD | wl::WS_VISIBLE, 0,
                                                   0, 200, 100, wrapper, nullptr, nullptr, nullptr);
        wl::PumpPending(wl::INFINITE);
        shown = wl::GetNativeWindowId(editor) != 0 ? 1 : 0;
        wl::DestroyWindow(editor);
        wl::PumpPending(wl::INFINITE);
    }
    wl::ReleaseLayer();
    return shown;
}

/*
 * Connects editor hosting to the window layer: it supplies parent windows and runs the message
 * queue for them. MakeDummyParent, WrapHostWindow and BeginServicing select the back-end before
 * they use the layer. Pump and EndServicing do not, so they count on an earlier call having done
 * it.
 */
#include "plugin/gui/editor/CEditorWindowHook.h"

#include "gui/WindowProperties.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Handles.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Servicing.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr wl::DWORD kPumpBudgetMs = 8;
constexpr int kDummySize = 10;

// Leaves every message to the default handling; its address also serves to find the module that
// owns the window class.
wl::LRESULT DummyProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

void SelectBackendOnce()
{
    // The last release of the layer forgets its back-end, so this is asked
    // again whenever an editor starts.
    if (!wl::x11::IsX11BackendSelected())
        wl::x11::UseX11Backend();
}
} // namespace

void* CEditorWindowHook::MakeDummyParent()
{
    SelectBackendOnce();
    const Core::CCharString className = GUI::MakeModuleUniqueName("_DummyVSTEditorWindowClass64_");
    const wl::HINSTANCE instance = wl::ModuleInstanceOf(reinterpret_cast<const void*>(&DummyProcedure));
    // Registered again after the layer forgot its classes; a registered
    // class is used as it is.
    wl::WNDCLASSEX windowClass;
    // The class needs the same name and instance here as in CreateWindowEx below, or the window
    // would not find it.
    windowClass.lpfnWndProc = &DummyProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className.GetCString();
    wl::RegisterClassEx(&windowClass);
    return wl::CreateWindowEx(0, className.GetCString(), "Dummy", 0, 0, 0, kDummySize, kDummySize, nullptr,
                              nullptr, instance, nullptr);
}

void CEditorWindowHook::DestroyDummyParent(void* window)
{
    // The pointer is cast back unchecked, so it must be a window handle such as MakeDummyParent
    // gives.
    wl::DestroyWindow(static_cast<wl::HWND>(window));
}

void* CEditorWindowHook::WrapHostWindow(std::uint64_t nativeId)
{
    SelectBackendOnce();
    return wl::WrapForeignWindow(nativeId);
}

void CEditorWindowHook::BeginServicing()
{
    SelectBackendOnce();
    wl::BeginServicing();
}

void CEditorWindowHook::Pump()
{
    wl::PumpPending(kPumpBudgetMs);
}

void CEditorWindowHook::EndServicing()
{
    // Drains the queue with no time limit while the servicing request still stands; the order must
    // stay.
    wl::PumpPending(wl::INFINITE);
    wl::EndServicing();
}

CEditorWindowHook& CEditorWindowHook::GetInstance()
{
    // Built on the first call and shared by later ones.
    static CEditorWindowHook hook;
    return hook;
}
} // namespace Orvik::Audio::Plugin

/*
 * Creates the native top-level windows of window objects. The public functions only choose a
 * window class and style bits; Create does the rest in a fixed order: drop the old window, check
 * the parent, register the class, create the window. The object itself travels along as the
 * creation parameter, which is how the shared class procedure can learn whom a new window belongs
 * to.
 */
#include "gui/WindowCreation.h"

#include "gui/CWin32WindowClassManager.h"
#include "gui/CWindowBase.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Handles.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/Window.h"
#include "windowing/gdi/Brushes.h"

namespace Orvik::GUI
{
namespace
{
// What differs between the window classes; the procedure and module are the same for all. The
// suffix is made into a module-unique name before registration.
struct CClass
{
    const char* suffix;
    wl::UINT style;
    int background;
};

constexpr CClass kDialogClass{"_Orvik_GUI_DialogWindowClass64_", 0, wl::COLOR_BTNFACE};
constexpr CClass kFrameClass{"_Orvik_GUI_FrameWindowClass_", 0, wl::COLOR_WINDOW};
constexpr CClass kGenericClass{"_Orvik_GUI_GenericWindowClass_", 0, wl::COLOR_BTNFACE};
// Needs a name of its own because CS_NOCLOSE belongs to the class, not to the single window.
constexpr CClass kGenericNoCloseClass{"_Orvik_GUI_GenericWindowClass_NoClose", wl::CS_NOCLOSE,
                                      wl::COLOR_BTNFACE};

wl::HINSTANCE CreationModuleInstance()
{
    // Looks the module up by an address inside it, so class and window are tied to the module that
    // holds the procedure, even when that is a DLL rather than the program.
    return wl::ModuleInstanceOf(reinterpret_cast<const void*>(&WindowClassProcedure));
}

bool Create(CWindowBase& window, wl::HWND parent, const CClass& windowClass, wl::DWORD style,
            wl::DWORD exStyle)
{
    window.ClearClosedByUser();
    // This comes before the parent check, so a call refused for its parent still leaves the object
    // without its former window.
    if (window.IsCreated())
    {
        window.DestroySystemObject();
    }
    if (parent != nullptr && IsNullWindow(parent))
    {
        return false;
    }
    // A message-only parent would make the new window message-only too, and so never visible; it
    // is created without an owner instead.
    if (IsMessageWindow(parent))
    {
        parent = nullptr;
    }
    // The record and the creation call use this string's buffer, so it must outlive both.
    const Core::CCharString name = MakeModuleUniqueName(windowClass.suffix);
    wl::WNDCLASSEX record;
    record.style = windowClass.style;
    record.lpfnWndProc = &WindowClassProcedure;
    record.hInstance = CreationModuleInstance();
    record.hbrBackground = wl::GetSysColorBrush(windowClass.background);
    record.lpszClassName = name.GetCString();
    // A class registered before is simply used again.
    CWin32WindowClassManager::GetInstance().RegisterWindowClass(record);
    if (!window.IsEnabled())
    {
        style |= wl::WS_DISABLED;
    }
    const Core::C2DSize size = window.GetRequestedSize();
    // Position and title are placeholders here. The last argument reaches the class procedure with
    // the creation messages, before this call returns.
    return wl::CreateWindowEx(exStyle, name.GetCString(), "", style, 0, 0, size.width, size.height, parent,
                              nullptr, CreationModuleInstance(), &window) != nullptr;
}
} // namespace

bool CreateDialogWindow(CWindowBase& window, wl::HWND parent, wl::DWORD style)
{
    // The caller's style can only add bits: the overlapped frame with caption, system menu and
    // size boxes is there even for style 0.
    return Create(window, parent, kDialogClass, style | wl::WS_CLIPCHILDREN | wl::WS_OVERLAPPEDWINDOW, 0);
}

bool CreateFrameWindow(CWindowBase& window, wl::HWND parent, wl::DWORD style, wl::DWORD exStyle)
{
    return Create(window, parent, kFrameClass, style | wl::WS_CLIPCHILDREN | wl::WS_OVERLAPPEDWINDOW,
                  exStyle);
}

bool CreateToolFrameWindow(CWindowBase& window, wl::HWND parent)
{
    return CreateFrameWindow(window, parent, 0, wl::WS_EX_TOOLWINDOW);
}

// Translates the flags one by one into style bits. For example, kCloseBox | kTitleBar (0x21) gives
// WS_CLIPCHILDREN, WS_BORDER and WS_CAPTION with the ordinary generic class.
bool CreateGenericWindow(CWindowBase& window, wl::HWND parent, unsigned flags)
{
    using namespace GenericWindowFlags;
    wl::DWORD style = wl::WS_CLIPCHILDREN;
    if ((flags & kMinimizeBox) != 0)
    {
        // Windows shows the minimize and maximize boxes only together with a system menu, so
        // either flag brings WS_SYSMENU along.
        style |= wl::WS_SYSMENU | wl::WS_MINIMIZEBOX;
    }
    if ((flags & kMaximizeBox) != 0)
    {
        style |= wl::WS_SYSMENU | wl::WS_MAXIMIZEBOX;
    }
    if ((flags & kBorderless) == 0)
    {
        style |= wl::WS_BORDER;
    }
    if ((flags & kSystemMenu) != 0)
    {
        style |= wl::WS_SYSMENU;
    }
    // An overlapped window has a title bar: the window manager draws it.
    style |= (flags & kTitleBar) != 0 ? wl::WS_CAPTION : wl::WS_POPUP;
    if ((flags & kResizable) != 0)
    {
        style |= wl::WS_THICKFRAME;
    }
    const wl::DWORD exStyle = (flags & kFloating) != 0 ? wl::WS_EX_TOOLWINDOW : 0;
    // The close box is the one flag settled by the class instead of a style bit.
    return Create(window, parent, (flags & kCloseBox) != 0 ? kGenericClass : kGenericNoCloseClass, style,
                  exStyle);
}
} // namespace Orvik::GUI

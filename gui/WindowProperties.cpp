/*
 * Links native windows to framework objects by storing pointers as window properties. Setters and
 * getters share one pair of null-tolerant helpers, and the two object properties carry names made
 * unique to this module, so that modules do not read each other's pointers. The null-window mark
 * uses a fixed name instead and is therefore readable across modules.
 */
#include "gui/WindowProperties.h"

#include "windowing/core/Handles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowProps.h"

#include <cstdio>
#include <cstring>

namespace Orvik::GUI
{
namespace
{
constexpr const char* kNullWindowProperty = "_Orvik::GUI::IWindow::IsNullWindow_";

const Core::CCharString& WidgetBaseProperty()
{
    // Built on first use and then kept, so that setter and getter pass the same name.
    static const Core::CCharString name = MakeModuleUniqueName("_CWidgetBase::Ptr_");
    return name;
}

const Core::CCharString& WindowBaseProperty()
{
    static const Core::CCharString name = MakeModuleUniqueName("_CWindowBase::Ptr_");
    return name;
}

void SetPointerProperty(wl::HWND window, const char* name, void* object)
{
    if (window == nullptr)
    {
        return;
    }
    if (object != nullptr)
    {
        wl::SetProp(window, name, object);
    }
    else
    {
        wl::RemoveProp(window, name);
    }
}

void* GetPointerProperty(wl::HWND window, const char* name)
{
    // The handle may outlive its window, so IsWindow is asked before the property is read.
    return window != nullptr && wl::IsWindow(window) ? wl::GetProp(window, name) : nullptr;
}
} // namespace

Core::CCharString MakeModuleUniqueName(const char* suffix)
{
    char prefix[50];
    // Looking up the module by this function's own address finds the one containing this code,
    // which inside a DLL is the DLL and not the executable.
    std::snprintf(
        prefix, sizeof prefix, "%p::",
        static_cast<void*>(wl::ModuleInstanceOf(reinterpret_cast<const void*>(&MakeModuleUniqueName))));
    Core::CCharString name(prefix);
    name.Append(suffix);
    return name;
}

CWidgetBase* GetWidgetBaseFromHandle(wl::HWND window)
{
    return static_cast<CWidgetBase*>(GetPointerProperty(window, WidgetBaseProperty().GetCString()));
}

CWindowBase* GetWindowBaseFromHandle(wl::HWND window)
{
    return static_cast<CWindowBase*>(GetPointerProperty(window, WindowBaseProperty().GetCString()));
}

void SetWidgetBaseProperty(wl::HWND window, CWidgetBase* widget)
{
    SetPointerProperty(window, WidgetBaseProperty().GetCString(), widget);
}

void SetWindowBaseProperty(wl::HWND window, CWindowBase* windowBase)
{
    SetPointerProperty(window, WindowBaseProperty().GetCString(), windowBase);
}

void SetNullWindowMark(wl::HWND window, bool marked)
{
    // Only a non-null value matters to IsNullWindow; the static's address serves as one and stays
    // valid while the module is loaded.
    static int mark = 1;
    SetPointerProperty(window, kNullWindowProperty, marked ? &mark : nullptr);
}

bool IsNullWindow(wl::HWND window)
{
    return GetPointerProperty(window, kNullWindowProperty) != nullptr;
}

bool IsMessageWindow(wl::HWND window)
{
    char name[256] = {};
    return window != nullptr && wl::GetClassName(window, name, sizeof name) > 0 &&
           std::strcmp(name, "Message") == 0;
}
} // namespace Orvik::GUI

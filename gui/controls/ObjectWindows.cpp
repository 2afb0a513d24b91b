/*
 * Finds the native window behind a framework object and builds the coordinate, top-level and
 * activation queries on that one lookup. An object that is neither a widget nor a window gives a
 * null handle, which the callers here pass on or test for.
 */
#include "gui/controls/ObjectWindows.h"

#include "gui/IWidget.h"
#include "gui/IWindow.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::GUI
{
wl::HWND GetNativeHandleOf(IObject* object)
{
    if (auto* const widget = dynamic_cast<IWidget*>(object))
    {
        return widget->GetNativeHandle();
    }
    if (auto* const window = dynamic_cast<IWindow*>(object))
    {
        return window->GetNativeHandle();
    }
    return nullptr;
}

void ClientToScreenOf(IObject* object, Core::C2DPoint& point)
{
    ClientToScreenPoint(GetNativeHandleOf(object), point);
}

void ScreenToClientOf(IObject* object, Core::C2DPoint& point)
{
    ScreenToClientPoint(GetNativeHandleOf(object), point);
}

wl::HWND GetTopLevelWindowHandle(IObject* object)
{
    wl::HWND window = GetNativeHandleOf(object);
    // Only child windows are climbed: for a popup, GetParent would give its owner, so the loop
    // stops at the first window without WS_CHILD.
    while (window != nullptr && (wl::GetWindowLongPtr(window, wl::GWL_STYLE) & wl::WS_CHILD) != 0)
    {
        window = wl::GetParent(window);
    }
    return window;
}

bool IsFrameworkWindow(wl::HWND window)
{
    return GetWindowBaseFromHandle(window) != nullptr;
}

bool IsInActiveWindow(IObject* object)
{
    const wl::HWND topLevel = GetTopLevelWindowHandle(object);
    // Without the null test, an object with no window would count as active whenever
    // GetActiveWindow returns null.
    return topLevel != nullptr && topLevel == wl::GetActiveWindow();
}
} // namespace Orvik::GUI

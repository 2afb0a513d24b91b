/*
 * Routes window calls to the framework object behind a handle when there is one, and otherwise to
 * the plain function of the same name in the enclosing namespace. Nothing is stored here; the
 * lookup is made anew on each call.
 */
#include "gui/PublicWindowFunctions.h"

#include "gui/CWidgetBase.h"
#include "gui/CWindowBase.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "gui/WindowStyles.h"

namespace Orvik::GUI::Public
{
void SetParentWindow(wl::HWND window, wl::HWND parent)
{
    CWidgetBase* const widget = GetWidgetBaseFromHandle(window);
    CWidgetBase* const parentWidget = GetWidgetBaseFromHandle(parent);
    // Both handles must belong to widgets; with only one, the native windows are re-parented
    // instead.
    if (widget != nullptr && parentWidget != nullptr)
    {
        widget->SetParent(parentWidget);
        return;
    }
    // The GUI:: prefix is needed: without it the call would find this function again and recurse
    // endlessly.
    GUI::SetParentWindow(window, parent);
}

Core::C2DSize GetWindowLogicalSize(wl::HWND window)
{
    if (CWidgetBase* const widget = GetWidgetBaseFromHandle(window))
    {
        return widget->GetSize();
    }
    return GUI::GetWindowLogicalSize(window);
}

bool IsWindowOpaque(wl::HWND window)
{
    if (const CWindowBase* const windowBase = GetWindowBaseFromHandle(window))
    {
        return !windowBase->IsTransparent();
    }
    return GUI::IsWindowOpaque(window);
}

void SetWindowOpacity(wl::HWND window, float opacity)
{
    if (CWindowBase* const windowBase = GetWindowBaseFromHandle(window))
    {
        windowBase->SetOpacity(opacity);
        return;
    }
    GUI::SetWindowOpacity(window, opacity);
}
} // namespace Orvik::GUI::Public

#include "gui/PublicWindowFunctions.h"

#include "gui/CWidgetBase.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"

namespace Orvik::GUI::Public
{
void SetParentWindow(wl::HWND window, wl::HWND parent)
{
    CWidgetBase* const widget = GetWidgetBaseFromHandle(window);
    CWidgetBase* const parentWidget = GetWidgetBaseFromHandle(parent);
    if (widget != nullptr && parentWidget != nullptr)
    {
        widget->SetParent(parentWidget);
        return;
    }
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
} // namespace Orvik::GUI::Public

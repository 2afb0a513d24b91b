/*
 * Lets a custom widget's own graphics draw and hit-test inside a drawing surface. Each call
 * fetches the graphics from the widget afresh; without a widget or graphics nothing is drawn, no
 * point is opaque and the whole counts as transparent.
 */
#include "skin/widgets/custom/CCustomWidgetGraphics.h"

#include "skin/widgets/custom/ICustomWidget.h"
#include "skin/widgets/custom/ICustomWidgetGraphics.h"

#include "graphics/CairoClip.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "windowing/gdi/DeviceContext.h"

#include <cairo.h>

#include <algorithm>

namespace Orvik::AppEngine
{
void CCustomWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    if (ICustomWidgetGraphics* const graphics = m_widget != nullptr ? m_widget->GetGraphics() : nullptr)
    {
        // A negative size reaches the widget as zero, -5 by 20 becoming 0 by 20, while the base
        // class gets it unchanged.
        graphics->SetWidth(std::max(size.width, 0));
        graphics->SetHeight(std::max(size.height, 0));
    }
    C2DGraphicsBase::SetSize(size);
}

void CCustomWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const auto dc = static_cast<wl::HDC>(surface.GetInterface(Graphics::kDeviceContextId));
    ICustomWidgetGraphics* const graphics = m_widget != nullptr ? m_widget->GetGraphics() : nullptr;
    if (dc == nullptr || graphics == nullptr)
        return;
    // Drawing pending in the surface must reach the device context before the widget draws there
    // directly; MarkDirty afterwards tells the surface that its pixels changed from outside.
    surface.Flush();
    // Saved before the viewport and clip are altered, so that RestoreDC undoes both.
    const int saved = wl::SaveDC(dc);
    // The scale stays 1 by 1 when the surface offers no cairo context.
    double scaleX = 1.0;
    double scaleY = 1.0;
    if (auto* const cairo = static_cast<cairo_t*>(surface.GetInterface(Graphics::kCairoContextId)))
    {
        Graphics::SetDCViewportFromCairo(cairo, dc);
        Graphics::SelectCairoClipIntoDC(cairo, dc);
        cairo_surface_get_device_scale(cairo_get_target(cairo), &scaleX, &scaleY);
    }
    graphics->Draw(dc, scaleX, scaleY);
    wl::RestoreDC(dc, saved);
    surface.MarkDirty();
}

bool CCustomWidgetGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    ICustomWidgetGraphics* const graphics = m_widget != nullptr ? m_widget->GetGraphics() : nullptr;
    return graphics != nullptr && graphics->HitTest(point.x, point.y);
}

bool CCustomWidgetGraphics::IsTransparent() const
{
    ICustomWidgetGraphics* const graphics = m_widget != nullptr ? m_widget->GetGraphics() : nullptr;
    return graphics == nullptr || graphics->IsTransparent();
}
} // namespace Orvik::AppEngine

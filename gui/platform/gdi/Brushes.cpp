/*
 * Creates solid brushes and fills rectangles with them through cairo, resolving handles to shared
 * records that stay alive during the fill.
 */
#include "gui/platform/gdi/Brushes.h"

#include "gui/platform/core/ErrorCodes.h"
#include "gui/platform/gdi/DrawScope.h"
#include "gui/platform/gdi/GdiObjectTable.h"

namespace wl
{
HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<detail::BrushObject>();
    // Only the three colour bytes are kept.
    brush->color = color & 0xFFFFFF;
    return detail::AddBrush(std::move(brush));
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    const std::shared_ptr<detail::BrushObject> fill = detail::FindBrush(brush);
    if (dc == nullptr || fill == nullptr || rect == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Handles are checked first, so an empty rectangle succeeds only with a valid DC and brush.
    if (fill->hollow || rect->right <= rect->left || rect->bottom <= rect->top)
    {
        return 1;
    }
    const POINT viewport = dc->state.viewport;
    // With a viewport x of 5, a left edge of 10 lands at 15.
    const RECT device{rect->left + viewport.x, rect->top + viewport.y, rect->right + viewport.x,
                      rect->bottom + viewport.y};
    detail::DrawScope scope(*dc, device);
    if (cairo_t* const cairo = scope.Cairo())
    {
        detail::SetSourceColor(cairo, fill->color);
        // Replaces the destination pixels, alpha included, rather than blending with them.
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cairo, device.left, device.top, device.right - device.left,
                        device.bottom - device.top);
        cairo_fill(cairo);
    }
    return 1;
}
} // namespace wl

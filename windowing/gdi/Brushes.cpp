/*
 * Creates solid brushes and fills rectangles with them. A brush handle leads to its BrushObject
 * through the object table, and FillRect also accepts a small integer that names a system colour.
 * FillRect resolves the DC and the brush, moves the rectangle into device coordinates and paints
 * through a DrawScope. System colour brushes are made on first request and shared from then on.
 */
#include "windowing/gdi/Brushes.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/SysColors.h"
#include "windowing/gdi/DrawScope.h"
#include "windowing/gdi/GdiObjectTable.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace wl
{
namespace
{
// System colour indices run below this; brush handles lie far above.
constexpr int kSysColorCount = 31;

// The brush of a class or FillRect call, resolving COLOR_x + 1.
std::shared_ptr<detail::BrushObject> ResolveBrush(HBRUSH brush)
{
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Value 6 gives the brush of system colour 5. Zero is outside the range, so a null brush goes
    // to the plain lookup.
    if (value >= 1 && value <= kSysColorCount)
    {
        return detail::FindBrush(GetSysColorBrush(static_cast<int>(value) - 1));
    }
    return detail::FindBrush(brush);
}
} // namespace

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<detail::BrushObject>();
    brush->color = color & 0xFFFFFF;
    return detail::AddBrush(std::move(brush));
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kSysColorCount)
    {
        return nullptr;
    }
    // Leaky, as the object table: the brushes outlive every window.
    static std::mutex mutex;
    static std::array<HBRUSH, kSysColorCount> brushes{};
    std::lock_guard lock(mutex);
    HBRUSH& made = brushes[static_cast<std::size_t>(index)];
    // Tested and filled under the lock, so threads that ask for one colour at the same time get
    // the same handle.
    if (made == nullptr)
    {
        auto record = std::make_shared<detail::BrushObject>();
        record->color = GetSysColor(index) & 0xFFFFFF;
        made = detail::AddStockBrush(std::move(record));
    }
    return made;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    const std::shared_ptr<detail::BrushObject> fill = ResolveBrush(brush);
    if (dc == nullptr || fill == nullptr || rect == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A hollow brush and an empty or inverted rectangle count as success, with nothing drawn.
    if (fill->hollow || rect->right <= rect->left || rect->bottom <= rect->top)
    {
        return 1;
    }
    const POINT viewport = dc->state.viewport;
    // With the viewport at (10, 5), a rectangle 0, 0, 20, 20 becomes 10, 5, 30, 25.
    const RECT device{rect->left + viewport.x, rect->top + viewport.y, rect->right + viewport.x,
                      rect->bottom + viewport.y};
    detail::DrawScope scope(*dc, device);
    if (cairo_t* const cairo = scope.Cairo())
    {
        detail::SetSourceColor(cairo, fill->color);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cairo, device.left, device.top, device.right - device.left,
                        device.bottom - device.top);
        cairo_fill(cairo);
    }
    return 1;
}
} // namespace wl

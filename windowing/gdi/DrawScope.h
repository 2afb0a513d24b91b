#pragma once

#include "windowing/core/Types.h"
#include "windowing/gdi/DeviceContextRecord.h"

#include <cairo.h>

namespace wl::detail
{
// A cairo context on the DC's target in device coordinates, clipped to the
// effective clip; the destructor records the drawn area (device
// coordinates) as dirty.
class DrawScope
{
public:
    DrawScope(DeviceContext& dc, const RECT& bounds);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    // Null when the DC draws nothing.
    cairo_t* Cairo() const { return m_cairo; }

private:
    DeviceContext& m_dc;
    RECT m_bounds;
    cairo_t* m_cairo = nullptr;
};
} // namespace wl::detail

#pragma once

#include "windowing/core/PixelRegion.h"
#include "windowing/core/Types.h"

// Region handles and the pixman regions behind them. Region objects may be
// used from any thread.
namespace wl::detail
{
// A region object's content, or false for no such region.
bool ReadRegion(HRGN handle, PixelRegion& region);
// Replaces a region object's content; false for no such region.
bool WriteRegion(HRGN handle, const PixelRegion& region);
HRGN NewRegion(const PixelRegion& region);
// Deletes a region object; false for no such region.
bool DeleteRegion(HRGN handle);
} // namespace wl::detail

#pragma once

namespace Orvik::Graphics
{
class IBitmap;
class ISharedBitmap;

// A new bitmap (caller deletes) of the source's depth, each side times the
// scale rounded half away from zero, with the source resampled bilinearly
// onto it; null when that size cannot be made.
ISharedBitmap* CreateRescaledBitmap(const IBitmap& source, double scale);
} // namespace Orvik::Graphics

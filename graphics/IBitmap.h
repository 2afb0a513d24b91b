#pragma once

#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
class IDrawSurface;
class IRGBPixelAccess;
class ISharedImage;

// A bitmap of the framework: rows padded to 4 bytes, top-down; 32-bit
// pixels are premultiplied ARGB words with blue in the low byte.
class IBitmap
{
public:
    virtual wl::HBITMAP GetHandle() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    // Null when the pixels are not directly addressable.
    virtual void* GetBits() = 0;
    virtual const void* GetBits() const = 0;
    // A new surface drawing into the bitmap (caller owns), null on failure.
    virtual IDrawSurface* CreateDrawSurface() = 0;
    virtual IDrawSurface* CreateDrawSurface() const = 0;
    virtual void Clear() = 0;
    // A new shared image over the same pixels (caller owns), null where not
    // supported.
    virtual ISharedImage* CreateImage() = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
    virtual ~IBitmap() = default;
};
} // namespace Orvik::Graphics

/*
 * Exposes a bitmap handle with its size and colour depth; unlike IBitmap, it offers no pixel or
 * drawing access.
 */
#pragma once

#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
// A native image (bitmap).
class IImage
{
public:
    virtual wl::HBITMAP GetHandle() const = 0;
    virtual wl::HBITMAP GetHandle() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual ~IImage() = default;
};
} // namespace Orvik::Graphics

#pragma once

#include "foundation/core/C2DSize.h"
#include "windowing/core/Types.h"

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::Graphics
{
class IDrawSurface;

// An off-screen bitmap for buffered window painting.
class IOffscreen
{
public:
    virtual wl::HBITMAP GetHandle() const = 0;
    virtual wl::HBITMAP GetHandle() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    // A new surface over the bitmap (caller owns), null without bitmap; the
    // reference object does not change the result.
    virtual IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const = 0;
    virtual IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) = 0;
    virtual ~IOffscreen() = default;
};
} // namespace Orvik::Graphics

#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/graphics/I2DDrawer.h"

namespace Orvik::Graphics
{
class ISharedBitmap;

// A picture of the graphic resources manager as a drawer: its logical size,
// sharper bitmaps for scaled devices and hit tests.
class ISharedImageResource : public virtual I2DDrawer
{
public:
    // In logical units.
    virtual Core::C2DSize GetSize() const = 0;
    // A new reference (caller deletes) on the picture at the further scale,
    // or null.
    virtual ISharedBitmap* GetBitmapForScale(double scale) const = 0;
    virtual bool HasTransparency() const = 0;
    virtual void SetPadEdges(bool pad) = 0;
    // Equal for resources showing the same picture.
    virtual const void* GetSourceIdentity() const = 0;
};
} // namespace Orvik::Graphics

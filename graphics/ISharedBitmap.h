#pragma once

#include "graphics/IBitmap.h"

namespace Orvik::Graphics
{
// A bitmap whose native pixels several bitmap objects share.
class ISharedBitmap : public virtual IBitmap
{
public:
    // A new bitmap (caller owns) on the same pixels.
    virtual ISharedBitmap* Share() const = 0;
    virtual ISharedBitmap* Share() = 0;
    virtual int GetRefCount() const = 0;
};
} // namespace Orvik::Graphics

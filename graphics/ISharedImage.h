#pragma once

#include "graphics/IImage.h"

namespace Orvik::Graphics
{
class ISharedImage : public virtual IImage
{
public:
    // A new image (caller owns) on the same native bitmap.
    virtual ISharedImage* Share() const = 0;
    virtual ISharedImage* Share() = 0;
    virtual int GetRefCount() const = 0;
};
} // namespace Orvik::Graphics

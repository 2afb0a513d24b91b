#pragma once

#include "graphics/CBitmap.h"

namespace Orvik::Graphics
{
// A bitmap over a native bitmap that can give it up.
class CBitmapAdapter : public CBitmap
{
public:
    explicit CBitmapAdapter(wl::HBITMAP bitmap) : CBitmap(bitmap) {}
    // The native bitmap is then never deleted by the framework.
    void ReleaseOwnership();
    // Answers the native bitmap and forgets it (the caller owns it).
    wl::HBITMAP Detach();
};
} // namespace Orvik::Graphics

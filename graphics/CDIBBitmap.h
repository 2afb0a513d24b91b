#pragma once

#include "graphics/CSharedBitmap.h"

namespace Orvik::Graphics
{
// A top-down DIB section of a given depth, zeroed.
class CDIBBitmap : public CSharedBitmap
{
public:
    // A refused size (see CreateDIBSectionBitmap) gives a bitmap without
    // pixels.
    CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel);

    int GetBitsPerPixel() const override;
    // A new zeroed bitmap of the size when it is positive and differs from
    // the current one (contents are not kept); any other size, or a refused
    // one, releases the pixels.
    void Resize(const Core::C2DSize& size);

private:
    mutable int m_bitsPerPixel;
};
} // namespace Orvik::Graphics
